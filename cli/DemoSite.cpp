/*
 * Sets up the demo site. The stored UTF-8 pages are each served either as stored or in another
 * wire form: re-encoded to GBK or BIG5, given a byte order mark, or gzip-compressed. A list file
 * of site addresses is written into a fresh temporary folder. Start fills and starts the server
 * and then writes the list; InputText gives input lines that mix direct addresses with that list
 * file. Impl's destructor deletes the list file and the folder.
 */
#include "cli/DemoSite.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <zlib.h>

#include "cli/DemoHttpServer.h"
#include "cli/EmbeddedFiles.h"
#include "platform/Charset.h"
#include "platform/LocalString.h"
#include "platform/ScopeGuard.h"

namespace harvina {

namespace {

constexpr std::string_view kListFileName = "list.txt";
constexpr std::string_view kListOnDisk = "示例网址列表.txt";

// How a stored (UTF-8) page goes over the wire.
struct DemoPage {
    std::string_view file;
    const char* charset;   // nullptr: the stored UTF-8 bytes
    bool byteOrderMark;
    bool gzip;
    const char* contentType;
};

// Only gbk.html and big5.html are re-encoded. Those two and bom.html are sent with a content type
// that names no charset.
constexpr std::array<DemoPage, 5> kPages {{
    {"index.html", nullptr, false, false, "text/html; charset=utf-8"},
    {"gbk.html", "GBK", false, false, "text/html"},
    {"bom.html", nullptr, true, false, "text/html"},
    {"big5.html", "BIG5", false, false, "text/html"},
    {"gzip.html", nullptr, false, true, "text/html; charset=utf-8"},
}};

// An unknown name gives an empty view, which is then served as an empty page.
std::string_view StoredFile(std::string_view name)
{
    for (const EmbeddedFile& file : DemoFiles())
        if (file.name == name)
            return file.bytes;
    return {};
}

std::string Gzip(std::string_view bytes)
{
    z_stream stream {};
    // A window of 15 plus 16 asks zlib for a gzip wrapper instead of a zlib one; memory level 8 is
    // zlib's default.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    const ScopeGuard endStream([&stream] { deflateEnd(&stream); });
    // deflateBound sizes the buffer so a single Z_FINISH call can complete the stream. Anything
    // short of Z_STREAM_END gives an empty string.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        return {};
    out.resize(stream.total_out);
    return out;
}

// The steps run in order: re-encode, then add the BOM, then compress. The gzip page therefore
// decompresses to the stored UTF-8 bytes.
std::string WireBytes(const DemoPage& page)
{
    std::string bytes(StoredFile(page.file));
    if (page.charset)
        bytes = ConvertBytes(bytes, "UTF-8", page.charset);
    if (page.byteOrderMark)
        bytes.insert(0, "\xEF\xBB\xBF");
    if (page.gzip)
        bytes = Gzip(bytes);
    return bytes;
}

} // namespace

struct DemoSite::Impl {
    DemoHttpServer server;
    std::string baseUrl;
    std::string folder;   // native path of the temporary folder
    std::string listPath; // native path of the list file

    // The list file is unlinked before rmdir, because only an empty folder can be removed. Empty
    // paths mean Start stopped before creating them.
    ~Impl()
    {
        if (!listPath.empty())
            ::unlink(listPath.c_str());
        if (!folder.empty())
            ::rmdir(folder.c_str());
    }
};

DemoSite::DemoSite() : impl_(std::make_unique<Impl>()) {}
DemoSite::~DemoSite() = default;

bool DemoSite::Start()
{
    for (const DemoPage& page : kPages) {
        // Built by appending: GCC 12 misreads "/" + std::string(...) as overlapping copies.
        std::string route = "/";
        route.append(page.file);
        impl_->server.Add(route, {page.contentType, page.gzip ? "gzip" : "", WireBytes(page)});
    }
    if (!impl_->server.Start())
        return false;
    impl_->baseUrl = "http://127.0.0.1:" + std::to_string(impl_->server.Port());

    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp overwrites the six Xs in place to create a unique folder. It uses TMPDIR when that
    // is set and not empty, otherwise /tmp.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/harvina-demo-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return false;
    impl_->folder = pattern;
    impl_->listPath = impl_->folder;
    impl_->listPath.append("/").append(kListOnDisk);
    // The stored list's {BASE} placeholders become the server's address, and its line ends become
    // CRLF.
    const std::string list = ReplaceAll(ReplaceAll(std::string(StoredFile(kListFileName)), "{BASE}", impl_->baseUrl),
                                        "\n", "\r\n");
    std::ofstream out(impl_->listPath, std::ios::binary);
    out << list;
    // Success is the stream's state after flushing; the file closes when out goes out of scope.
    return static_cast<bool>(out.flush());
}

std::string DemoSite::InputText() const
{
    const std::string& base = impl_->baseUrl;
    // index.html appears both first and last, with bom.html and the list file's local path between
    // them.
    return base + "/index.html\r\n" + base + "/bom.html\r\n" + LocalPath(impl_->listPath) + "\r\n" + base +
           "/index.html";
}

} // namespace harvina
