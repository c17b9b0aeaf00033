#pragma once
// Bytes and values as the tests write them out: two upper-case hexadecimal
// digits a byte, one blank between ("22 10 0C").

#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace kvb::test {

// A value as `digits` upper-case hexadecimal digits, zero-padded ("0ABC").
inline std::string HexDigits(int value, int digits)
{
    std::ostringstream out;
    out << std::uppercase << std::hex << std::setw(digits) << std::setfill('0') << value;
    return out.str();
}

inline std::string HexBytes(const std::vector<uint8_t>& bytes)
{
    std::ostringstream out;
    for (size_t i = 0; i < bytes.size(); ++i)
        out << (i ? " " : "") << std::uppercase << std::hex << std::setw(2) << std::setfill('0')
            << int(bytes[i]);
    return out.str();
}

}  // namespace kvb::test
