/*
 * Records what the program does during a test as transcript lines. Tap objects wrap the USB
 * backend, each opened HID device and a GPIB driver; they pass every call on to the wrapped object
 * and add a line on the way. Hooks on the prompter, the program end and the error-log windows add
 * lines as those fire. Board reports are described by the test's own reading of the frame layouts:
 * DescribeRequest picks single-device, daisy-chain, buffer or generic formatting by the command
 * byte, and Crc4 checks a chip frame's check nibble. SameSteps compares step lists and renders a
 * diff based on the longest common subsequence.
 */
#include "support/Transcript.h"

#include "support/HexBytes.h"

#include <algorithm>
#include <fstream>

namespace kvb::test {

namespace {

// Report byte 3 counts the select byte and the bytes clocked out after it.
std::string Count(int count, int expected)
{
    // Empty when the count matches; expected 4 with a count of 5 gives " count 5".
    return count == expected ? "" : " count " + std::to_string(count);
}

std::string DaisyFrame(std::span<const uint8_t> r)
{
    // In the select byte, bit 6 is the chip type and bit 7 marks a four-byte frame, which starts
    // at report byte 5.
    const int select = r[4];
    const int type = select >> 6 & 1;
    const bool fourBytes = select & 0x80;
    const auto f = r.subspan(5, fourBytes ? 4 : 3);
    // Frame bytes 3A 51 20 decode to dev03, cat0A, adr14 (0x51 >> 2) and dat12 ((0x51 & 3) << 4 |
    // 0x20 >> 4).
    const int cat = f[0] & 0x0F;
    std::string line = "chip " + std::to_string(type) + " dev" + HexDigits(f[0] >> 4, 2) + " cat" +
                       HexDigits(cat, 2) + " adr" + HexDigits(f[1] >> 2, 2);
    if (fourBytes)
        line += " dat" + HexDigits((f[1] & 3) << 12 | f[2] << 4 | f[3] >> 4, 4);
    else
        line += " dat" + HexDigits((f[1] & 3) << 4 | f[2] >> 4, 2);
    if ((f.back() & 0x0F) != Crc4(f))
        line += " badcrc";
    // The expected select byte is the type at bit 6, plus 0x80 when category bit 3 is set, so a
    // category with bit 3 is expected to travel as a four-byte frame.
    if (select != (type << 6 | ((cat & 8) ? 0x80 : 0)))
        line += " select " + HexDigits(select, 2);
    // The expected count is the frame bytes plus the select byte, which gives 4 for a three-byte
    // frame and 5 for a four-byte frame.
    return line + Count(r[3], static_cast<int>(f.size()) + 1);
}

std::string SingleFrame(std::span<const uint8_t> r)
{
    const int select = r[4];
    const int type = select >> 6 & 1;
    // The category is the high nibble of byte 5, and its bit 3 marks a write. The 6-bit address
    // joins the low nibble of byte 5 with the top two bits of byte 6: bytes 25 80 give cat02,
    // adr16 and dat00.
    const int cat = r[5] >> 4;
    const bool write = cat & 8;
    const int adr = (r[5] & 0x0F) << 2 | r[6] >> 6;
    const int length = write ? 3 : 2;
    std::string line =
        "chip " + std::to_string(type) + " cat" + HexDigits(cat, 2) + " adr" + HexDigits(adr, 2);
    line += write ? " dat" + HexDigits((r[6] & 0x3F) << 8 | r[7], 4)
                  : " dat" + HexDigits(r[6] & 0x3F, 2);
    const int count = r[3];
    // Bytes counted beyond the frame and select are listed after " +". The listing stops before
    // report byte 64.
    if (count > length + 1) {
        line += " +";
        for (int i = length; i < count - 1 && 5 + i < 64; ++i)
            line += (i > length ? " " : "") + HexDigits(r[5 + static_cast<size_t>(i)], 2);
    }
    if (select != (type << 6))
        line += " select " + HexDigits(select, 2);
    // A count is flagged only when it is short, because a longer count already shows as the " +"
    // bytes.
    return count < length + 1 ? line + Count(count, length + 1) : line;
}

// The payload a board command carries after its code and sub-command, by
// the command table; -1 where the test knows no length (then the bytes up
// to the last one that is not 0 are shown).
int PayloadLength(std::span<const uint8_t> r)
{
    // Byte 1 holds the command code and byte 2 the sub-command.
    const int code = r[1], sub = r[2];
    // clang-format off
    switch (code) {
    case 0x00: return 0;                   // firmware version
    case 0x01: case 0x07: case 0x08:       // LEDs, SPI configuration, SPI clock
        return sub == 0 ? 1 : 0;
    case 0x02: case 0x04: return sub == 0 ? 3 : 0;  // port configuration, I2C options
    // With sub 0, r[3] = 2 and r[4] = 1, the payload length is 2 + 1 + 2 = 5.
    case 0x06: return 2 + r[4] + ((sub & 1) ? 0 : r[3]);  // I2C: count, length, address, data
    case 0x11: return 1;                   // ADC conversion: byte 2 mode, byte 3 samples
    case 0x12: return sub == 0 ? 2 : 1;    // special-function register: address (, value)
    case 0x14: return sub == 0 ? 9 : 0;    // SPI and port set-up
    // Codes 0x0A to 0x10 carry nothing with sub-command 1; every other code or sub-command has no
    // known length.
    default: return code >= 0x0A && code <= 0x10 && sub == 1 ? 0 : -1;
    }
    // clang-format on
}

}  // namespace

// A 4-bit register fed with every bit but the last byte's low nibble, first
// bit first; for each bit in: b0' = in ^ b3, b1' = b0 ^ b3, b2' = b1,
// b3' = b2.
int Crc4(std::span<const uint8_t> frame)
{
    int b[4] = {};
    // Every bit except the last nibble is fed in, so a three-byte frame feeds 20 bits.
    const size_t covered = frame.size() * 8 - 4;
    for (size_t i = 0; i < covered; ++i) {
        const int in = frame[i / 8] >> (7 - i % 8) & 1;
        const int next[4] = {in ^ b[3], b[0] ^ b[3], b[1], b[2]};
        std::copy(next, next + 4, b);
    }
    // b[0] becomes the low bit of the result.
    return b[0] + 2 * b[1] + 4 * b[2] + 8 * b[3];
}

std::string DescribeRequest(std::span<const uint8_t> r)
{
    // Reports shorter than 8 bytes are refused, because the single-frame decoder reads up to byte
    // 7.
    if (r.size() < 8)
        return "board short report";
    const int code = r[1];
    if (code == 0x15)
        return SingleFrame(r);
    if (code == 0x16 && r[2] != 0)  // transaction 0: the panel's raw SPI write
        return DaisyFrame(r);
    // A buffer read is type 0 for 0x17 and type 1 for 0x18; its expected select byte is 0x30 with
    // the type at bit 6, so 0x70 for chip 1.
    if (code == 0x17 || code == 0x18) {
        const int type = code - 0x17;
        std::string line = "chip " + std::to_string(type) + " buffer";
        if (r[4] != (0x30 | type << 6))
            line += " select " + HexDigits(r[4], 2);
        return line + Count(r[3], 1);
    }
    int length = PayloadLength(r);
    // With no known length, the shown payload runs to the last non-zero byte: a last non-zero byte
    // at index 5 gives length 3, so bytes 3 to 5 are shown.
    if (length < 0) {
        length = 0;
        for (size_t i = 3; i < r.size(); ++i)
            if (r[i] != 0)
                length = static_cast<int>(i) - 2;
    }
    std::string line = "board " + HexDigits(code, 2) + " " + HexDigits(r[2], 2);
    // Payload bytes start at index 3 and stop at the report's end. "board 12 00 80 FA" is code
    // 0x12 with sub-command 0 and two payload bytes.
    for (size_t i = 3; i < std::min(r.size(), static_cast<size_t>(length) + 3); ++i)
        line += " " + HexDigits(r[i], 2);
    return line;
}

void Transcript::add(std::string line)
{
    // The line is stored before onLine runs, so the callback sees it as lines.back() and mark()
    // already counts it.
    lines.push_back(std::move(line));
    if (onLine)
        onLine(lines.back());
}

std::vector<std::string> Transcript::since(size_t from,
                                           std::initializer_list<std::string> kinds) const
{
    std::vector<std::string> found;
    for (size_t i = from; i < lines.size(); ++i) {
        // The kind is the text before the first blank; a line with no blank is its own kind, as
        // with "end".
        const std::string kind = lines[i].substr(0, lines[i].find(' '));
        if (kinds.size() == 0 || std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
            found.push_back(lines[i]);
    }
    return found;
}

namespace {

// Records each write before passing it on, so the line appears even if the inner write fails.
// Reads are not recorded, and destroying the wrapper adds "usb close".
class TappedDevice final : public board::HidDevice {
public:
    TappedDevice(std::unique_ptr<board::HidDevice> inner, Transcript& t)
        : inner_(std::move(inner)), t_(t)
    {
    }
    ~TappedDevice() override { t_.add("usb close"); }
    bool write(const uint8_t* data, size_t length) override
    {
        t_.add(DescribeRequest({data, length}));
        return inner_->write(data, length);
    }
    int read(uint8_t* data, size_t length, int timeoutMs) override
    {
        return inner_->read(data, length, timeoutMs);
    }

private:
    std::unique_ptr<board::HidDevice> inner_;
    Transcript& t_;
};

class TappedUsb final : public board::HidBackend {
public:
    TappedUsb(board::HidBackend& inner, Transcript& t) : inner_(inner), t_(t) {}
    std::vector<board::HidDeviceInfo> enumerate() override
    {
        t_.add("usb search");
        return inner_.enumerate();
    }
    std::unique_ptr<board::HidDevice> open(const std::string& path) override
    {
        auto device = inner_.open(path);
        // A device that failed to open is returned as null and adds no line.
        if (!device)
            return nullptr;
        return std::make_unique<TappedDevice>(std::move(device), t_);
    }

private:
    board::HidBackend& inner_;
    Transcript& t_;
};

class TappedGpib final : public bench::GpibDriver {
public:
    TappedGpib(bench::GpibDriver& inner, Transcript& t) : inner_(inner), t_(t) {}
    bool available() const override { return inner_.available(); }
    std::string unavailableReason() const override { return inner_.unavailableReason(); }
    int32_t ibdev(int32_t board, int32_t primary, int32_t secondary, int32_t timeout, int32_t eoi,
                  int32_t eos) override
    {
        // Remembers each descriptor's primary address so that later lines name the address; a
        // descriptor never seen here shows as "?".
        const int32_t device = inner_.ibdev(board, primary, secondary, timeout, eoi, eos);
        addresses_[device] = primary;
        return device;
    }
    int32_t ibclr(int32_t device) override
    {
        t_.add("gpib " + address(device) + " clear");
        return inner_.ibclr(device);
    }
    int32_t ibonl(int32_t device, int32_t value) override
    {
        // Only going offline (value 0) is recorded.
        if (value == 0)
            t_.add("gpib " + address(device) + " offline");
        return inner_.ibonl(device, value);
    }
    int32_t ibrd(int32_t device, char* buffer, int32_t count) override
    {
        t_.add("gpib " + address(device) + " read");
        return inner_.ibrd(device, buffer, count);
    }
    int32_t ibwrt(int32_t device, const char* data, int32_t count) override
    {
        t_.add("gpib " + address(device) + " " + std::string(data, static_cast<size_t>(count)));
        return inner_.ibwrt(device, data, count);
    }
    int32_t RegisterGpibGlobalsForThread(int32_t* status, int32_t* error, int32_t* count,
                                         int32_t* longCount) override
    {
        return inner_.RegisterGpibGlobalsForThread(status, error, count, longCount);
    }
    int32_t UnregisterGpibGlobalsForThread() override
    {
        return inner_.UnregisterGpibGlobalsForThread();
    }

private:
    std::string address(int32_t device) const
    {
        const auto found = addresses_.find(device);
        return found == addresses_.end() ? "?" : std::to_string(found->second);
    }
    bench::GpibDriver& inner_;
    Transcript& t_;
    std::map<int32_t, int32_t> addresses_;
};

}  // namespace

board::HidBackend& Transcript::usb(board::HidBackend& inner)
{
    // The transcript owns each tap, so the reference returned stays valid as long as the
    // transcript; every call adds a new tap.
    usbTaps_.push_back(std::make_unique<TappedUsb>(inner, *this));
    return *usbTaps_.back();
}

bench::GpibDriver& Transcript::gpib(bench::GpibDriver& inner)
{
    gpibTaps_.push_back(std::make_unique<TappedGpib>(inner, *this));
    return *gpibTaps_.back();
}

void Transcript::tap(ScriptedPrompter& prompter)
{
    // The test's earlier onAsk is kept and runs after the "box" line has been added.
    prompter.onAsk = [this, earlier = prompter.onAsk](const AskedBox& box) {
        add("box " + box.text);
        if (earlier)
            earlier(box);
    };
}

void Transcript::tap(ProgramEnd& programEnd)
{
    programEnd.onShutdown([this] { add("end"); });
}

void Transcript::tap(link::ErrorLogWindow& window, const std::string& kind)
{
    // shownText_ remembers, per window, how far its text has already become lines. Only complete
    // lines ending in CRLF are recorded, and a text shorter than that mark is read again from the
    // start.
    window.changed = [this, &window, kind, earlier = window.changed] {
        size_t& shown = shownText_[&window];
        const std::string& text = window.text();
        if (text.size() < shown)
            shown = 0;  // emptied
        for (size_t end; (end = text.find("\r\n", shown)) != std::string::npos; shown = end + 2) {
            const std::string line = text.substr(shown, end - shown);
            // The time stamp is taken to end at the first four-blank gap, so "<stamp>    no reply"
            // becomes "comerr no reply"; a line without the gap is kept whole.
            const size_t stamp = line.find("    ");
            add(kind + " " + (stamp == std::string::npos ? line : line.substr(stamp + 4)));
        }
        if (earlier)
            earlier();
    };
}

void Transcript::logText(const std::string& text)
{
    // Text arrives in pieces: "ab" and then "c\r\nd" add "log abc" and keep "d" until a later
    // CRLF.
    pendingLog_ += text;
    for (size_t end; (end = pendingLog_.find("\r\n")) != std::string::npos;) {
        add("log " + pendingLog_.substr(0, end));
        pendingLog_.erase(0, end + 2);
    }
}

void Transcript::logCleared()
{
    // Drops any unfinished line so that it cannot be joined to text written after the clear.
    pendingLog_.clear();
    add("log cleared");
}

void Transcript::file(const std::string& path)
{
    // Only the part after the last '/' is named, and a path with no '/' is named whole. A file
    // that cannot be opened adds only this line.
    add("file " + path.substr(path.find_last_of('/') + 1));
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        // A trailing CR is stripped so that CRLF and LF files give the same lines.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        add("file | " + line);
    }
}

::testing::AssertionResult SameSteps(const std::vector<std::string>& actual,
                                     const std::vector<std::string>& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    // Longest common subsequence, then the walk through both lists.
    const size_t n = expected.size(), m = actual.size();
    // common[i][j] holds the longest common subsequence length of expected from i and actual from
    // j. It is filled backwards, and the extra last row and column stay 0.
    std::vector<std::vector<size_t>> common(n + 1, std::vector<size_t>(m + 1));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            common[i][j] = expected[i] == actual[j] ? common[i + 1][j + 1] + 1
                                                    : std::max(common[i + 1][j], common[i][j + 1]);
    std::vector<std::string> diff;
    size_t i = 0, j = 0;
    // Equal steps become context. Otherwise the walk drops a step from whichever list keeps the
    // longer common tail, taking the expected "-" on a tie: expected a b c against actual a c
    // gives "  a", "- b", "  c".
    while (i < n || j < m) {
        if (i < n && j < m && expected[i] == actual[j]) {
            diff.push_back("  " + expected[i]);
            ++i, ++j;
        } else if (j == m || (i < n && common[i + 1][j] >= common[i][j + 1])) {
            diff.push_back("- " + expected[i++]);
        } else {
            diff.push_back("+ " + actual[j++]);
        }
    }
    // Three lines of context around each difference.
    std::string out = "steps differ (- expected, + actual):\n";
    bool skipped = false;
    // A line is printed when any line within three before or after it is a change; each run of
    // other lines collapses into one "...".
    for (size_t k = 0; k < diff.size(); ++k) {
        bool near = false;
        for (size_t c = k >= 3 ? k - 3 : 0; c < std::min(diff.size(), k + 4); ++c)
            near = near || diff[c][0] != ' ';
        if (near) {
            out += diff[k] + "\n";
            skipped = false;
        } else if (!skipped) {
            out += "  ...\n";
            skipped = true;
        }
    }
    return ::testing::AssertionFailure() << out;
}

}  // namespace kvb::test
