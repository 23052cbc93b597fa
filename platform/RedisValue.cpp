/*
 * Reads typed views out of a reply; each accessor falls back to 0 or to one shared nil value
 * instead of failing.
 */
#include "platform/RedisValue.h"

#include <charconv>

namespace harvina {

namespace {

const RedisValue& NilValue()
{
    // Static, so the reference that At and Field return stays valid after the call.
    static const RedisValue nil;
    return nil;
}

} // namespace

std::int64_t RedisValue::AsInteger() const
{
    if (kind == Kind::Integer)
        return integer;
    if (kind != Kind::String && kind != Kind::Status)
        return 0;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "42" gives 42; "42x", an empty text or a value beyond 64 bits gives 0.
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

const RedisValue& RedisValue::At(std::size_t index) const
{
    return index < elements.size() ? elements[index] : NilValue();
}

const RedisValue& RedisValue::Field(std::string_view field) const
{
    for (std::size_t i = 0; i + 1 < elements.size(); i += 2)
        if (elements[i].text == field)
            return elements[i + 1];
    return NilValue();
}

} // namespace harvina
