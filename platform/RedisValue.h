#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace harvina {

// One reply of a Redis server as a plain value, so that code above platform/
// never touches hiredis's reply objects.
struct RedisValue {
    enum class Kind { Nil, String, Integer, Array, Status, Error };

    Kind kind = Kind::Nil;
    std::string text;           // String, Status, Error
    std::int64_t integer = 0;   // Integer
    std::vector<RedisValue> elements; // Array

    [[nodiscard]] bool IsNil() const { return kind == Kind::Nil; }
    [[nodiscard]] bool IsArray() const { return kind == Kind::Array; }
    // The integer, or a string holding one (as hash fields come back); 0 otherwise.
    [[nodiscard]] std::int64_t AsInteger() const;
    // The element at `index`, or a nil value when there is none.
    [[nodiscard]] const RedisValue& At(std::size_t index) const;
    // In a flat array of field, value pairs (HGETALL, XINFO): the value of `field`.
    [[nodiscard]] const RedisValue& Field(std::string_view field) const;
};

} // namespace harvina
