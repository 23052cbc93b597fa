/*
 * Queues page addresses onto a fleet job's pages stream. EnqueueAddresses opens the link, makes
 * sure the consumer group exists, then pipelines XADD commands in batches of kEnqueueBatch,
 * counting the replies that confirm an entry. AddressListSource hands out a vector's addresses by
 * move, and SearchAddresses splits the generated search text into addresses.
 */
#include "fleet/FleetEnqueue.h"

#include "platform/Charset.h"

namespace harvina {

std::optional<std::string> AddressListSource::Next()
{
    if (next_ >= addresses_.size())
        return std::nullopt;
    // Each address is moved out, so the source can be read through only once.
    return std::move(addresses_[next_++]);
}

std::vector<std::string> SearchAddresses(std::string_view keywords, SearchEngineChoice engines, int pagesPerKeyword)
{
    SearchUrlControls controls;
    const std::string pages = std::to_string(pagesPerKeyword);
    // The lambdas capture locals by reference and are used only during the GenerateSearchUrlText
    // call below.
    controls.pageCountText = [&] { return pages; };
    controls.engines = [&] { return engines; };
    const std::string text = GenerateSearchUrlText(keywords, controls);
    std::vector<std::string> addresses;
    std::size_t start = 0;
    // Each address is a piece ended by CR LF; text after the last CR LF is not taken.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        addresses.push_back(text.substr(start, end - start));
    return addresses;
}

EnqueueResult EnqueueAddresses(const FleetTarget& target, AddressSource& addresses,
                               const std::function<void(std::int64_t)>& onProgress)
{
    EnqueueResult result;
    FleetLink link = OpenFleetLink(target);
    if (!link.error.Ok()) {
        result.error = link.error;
        return result;
    }
    if (FleetError group = EnsureFleetGroup(*link.redis, link.keys); !group.Ok()) {
        result.error = group;
        return result;
    }
    std::vector<std::vector<std::string>> batch;
    const auto send = [&]() -> bool {
        if (batch.empty())
            return true;
        const RedisConnection::Batch sent = link.redis->Pipeline(batch, Resend::Never);
        // Replies are counted in order up to the first error reply; entries after it are not
        // counted.
        for (const RedisValue& reply : sent.replies) {
            if (reply.kind == RedisValue::Kind::Error) {
                result.error = FleetError{FleetProblem::RedisRefused, reply.text};
                return false;
            }
            ++result.added;
        }
        batch.clear();
        // Confirmed replies are counted before a link failure is reported, so added matches what
        // the server answered.
        if (sent.error != RedisError::None) {
            result.error = FleetError{FleetProblemOf(sent.error), sent.detail};
            return false;
        }
        if (onProgress)
            onProgress(result.added);
        return true;
    };
    while (std::optional<std::string> address = addresses.Next()) {
        // Overlong addresses are counted as skipped and never sent.
        if (address->size() > kMaxEnqueuedAddressBytes) {
            ++result.skipped;
            continue;
        }
        batch.push_back({"XADD", link.keys.pages, "*", "url", Utf8Text(*address)});
        if (batch.size() >= kEnqueueBatch && !send())
            return result;
    }
    // Sends the last, partial batch; a failure there is left in result.error.
    send();
    return result;
}

} // namespace harvina
