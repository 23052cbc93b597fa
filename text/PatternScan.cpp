/*
 * Maps a pattern text and its flags to a hand-written scan that gives the engine's matches for
 * that exact text, by testing equality against each known pattern in turn. The caller owns the
 * fresh scan returned, or gets null and leaves the pattern to the engine.
 */
#include "text/PatternScan.h"

#include "platform/Charset.h"
#include "text/AddressScan.h"
#include "text/AnchorScan.h"
#include "text/CommentScan.h"
#include "text/EqualsBlanksScan.h"
#include "text/HostCleanupScan.h"
#include "text/NonContentScan.h"
#include "text/TagScan.h"

#include <string>

namespace harvina {

std::unique_ptr<PatternScan> ScanForPattern(std::string_view pattern, bool ignoreCase, bool multiline)
{
    // Each scan was written for, and is compared with the engine on, exactly this text
    // with case ignored and ^ at every line; any other pattern or flag goes to the engine.
    if (!ignoreCase || !multiline)
        return nullptr;
    // The pattern holds a full-width space, so it is converted to local text once and then
    // compared byte for byte like the others.
    static const std::string kEqualsBlanks = LocalText("[\\s　]{0,10}=[\\s　]{0,10}");
    if (pattern == R"re(<[\s\S]+?>)re")
        return std::make_unique<TagScan>();
    if (pattern == R"re(<a[\s\S]+?>[\s\S]+?/a>)re")
        return std::make_unique<AnchorScan>(AnchorScan::Shape::kWholeAnchors);
    // The three anchor patterns share one scan class, told apart by its shape.
    if (pattern == R"re(<a[\s\S]+?>[\s\S]+?/a>|<[\s\S]+?>)re")
        return std::make_unique<AnchorScan>(AnchorScan::Shape::kAnchorsOrTags);
    if (pattern == R"re(<a[\s\S]+?>|</a>)re")
        return std::make_unique<AnchorScan>(AnchorScan::Shape::kAnchorTags);
    if (pattern == R"re(<!--[^\r\n]*?-->|/\*[\s\S]*?\*/)re")
        return std::make_unique<CommentScan>();
    // The nine alternatives are joined from adjacent raw literals; a byte changed in any of them
    // sends the pattern to the engine.
    if (pattern == R"re(<input[^<]*>|<head[\s\S]*?>[\s\S]*?/head>|<button[\s\S]*?>[\s\S]*?/button>|)re"
                   R"re(<select[\s\S]*?>[\s\S]*?/select>|<script[\s\S]*?>[\s\S]*?/script>|<style[\s\S]*?>[\s\S]*?/style>|)re"
                   R"re(<object[\s\S]*?>[\s\S]*?/object>|<textarea[\s\S]+?>|</textarea>)re")
        return std::make_unique<NonContentScan>();
    if (pattern == R"re(([a-zA-z]+://|www.)[0-9a-bA-Z\.\-]+|[0-9a-bA-Z\.\-]+(\.cn|\.net|\.org|\.cc|\.info|)re"
                   R"re(\.name|\.top|\.ren|\.xyz|\.wang|\.pw|\.tw|\.hk|\.com))re")
        return std::make_unique<AddressScan>();
    if (pattern == R"re(\.{2,}|^[\.\-]+)re")
        return std::make_unique<HostCleanupScan>();
    if (pattern == kEqualsBlanks)
        return std::make_unique<EqualsBlanksScan>();
    // A pattern written differently, even one with the same meaning, gets null.
    return nullptr;
}

} // namespace harvina
