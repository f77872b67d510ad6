/*
 * Answers command reports from an in-memory image of the keyboard and hands each outcome to the
 * attached sink. ReceiveCommandReport applies the refuse, silent and status faults in that order,
 * Execute carries out what gets through, and Emit passes the reply on with the set latency. Writes
 * reach the memory and the state file at once, or wait in sequence_ between a begin and an end
 * command. Public methods that touch state take lock_, which is not recursive, and the private
 * helpers rely on it being held, so code holding it must not call those public methods.
 */
#include "korvel/SimKeyboard.h"

#include <algorithm>
#include <array>

#include "korvel/SimStateFile.h"

namespace korvel {

namespace {

constexpr std::uint8_t kBegin = 1;
constexpr std::uint8_t kEnd = 2;
constexpr std::uint8_t kReadLighting = 5;
// XORed into the command byte of a wrong echo: command 3 comes back as 0x83, which matches no
// command in kDataCommands.
constexpr std::uint8_t kWrongEchoFlip = 0x80;
// Event codes the keyboard's own keys send: the first two bytes of an event report.
constexpr std::uint16_t kEventGBankSwitch = 0x02FF;
constexpr std::uint16_t kEventProfileChanged = 0x0403;

struct DataCommand {
    std::uint8_t command;
    int area;
    bool write;
};

// Through commands the default matrix can only be read and the key colours only written; ReadArea
// and WriteArea have no such limit.
constexpr std::array<DataCommand, 10> kDataCommands{{
    {3, KORVEL_SIM_AREA_SETTINGS, false},
    {4, KORVEL_SIM_AREA_SETTINGS, true},
    {kReadLighting, KORVEL_SIM_AREA_LIGHTING, false},
    {6, KORVEL_SIM_AREA_LIGHTING, true},
    {7, KORVEL_SIM_AREA_KEY_MATRICES, false},
    {8, KORVEL_SIM_AREA_KEY_MATRICES, true},
    {9, KORVEL_SIM_AREA_MACRO, false},
    {10, KORVEL_SIM_AREA_MACRO, true},
    {15, KORVEL_SIM_AREA_DEFAULT_MATRIX, false},
    {17, KORVEL_SIM_AREA_KEY_COLOURS, true},
}};

const DataCommand* FindDataCommand(std::uint8_t command) {
    for (const DataCommand& c : kDataCommands) {
        if (c.command == command) {
            return &c;
        }
    }
    return nullptr;
}

// Bounds the logs so that a long run (a benchmark) cannot grow them without end.
constexpr std::size_t kLogLimit = 100000;

// Subtracts instead of adding offset and length, so that no sum can wrap. With size 126, offset
// 120 fits 6 bytes but not 7, and offset 126 fits only a length of 0.
bool RangeFits(std::size_t offset, std::size_t length, std::size_t size) {
    return offset <= size && length <= size - offset;
}

}  // namespace

SimKeyboard& SimKeyboard::Instance() {
    // Never destroyed: delivery threads and the backend may still reach it while the process
    // exits, after function-local statics have gone.
    static SimKeyboard* keyboard = new SimKeyboard;
    return *keyboard;
}

SimKeyboard::SimKeyboard() : memory_(SimMemory::Factory()) {}

void SimKeyboard::Attach(Sink sink, const std::filesystem::path& stateFile) {
    std::lock_guard guard(lock_);
    sink_ = std::move(sink);
    stateFile_ = stateFile;
    if (!stateFile_.empty()) {
        // No file yet, or a damaged one, leaves the factory memory.
        static_cast<void>(LoadSimStateFile(stateFile_, memory_));
    }
}

// The sink runs only under lock_, so once this returns no call into it is in progress. Memory,
// faults and logs stay; later changes are no longer saved.
void SimKeyboard::Detach() {
    std::lock_guard guard(lock_);
    sink_ = nullptr;
    stateFile_.clear();
}

int SimKeyboard::Reset() {
    std::lock_guard guard(lock_);
    memory_ = SimMemory::Factory();
    latency_ = std::chrono::microseconds(0);
    silent_ = wrongEcho_ = statusFaults_ = refuseSends_ = 0;
    faultStatus_ = 0;
    // Needed besides the reset in ChangeCount, which returns early when the keyboard is already
    // plugged in.
    sequence_.reset();
    commandLog_.clear();
    indicatorLog_.clear();
    gBank_ = 0;
    carriedOut_.fill(0);
    ChangeCount(1);
    // Overwrites the state file, if one is attached, with the factory memory.
    Save();
    return 1;
}

int SimKeyboard::SetPlugged(int count) {
    if (count != 0 && count != 1) {
        return 0;
    }
    std::lock_guard guard(lock_);
    ChangeCount(count);
    return 1;
}

int SimKeyboard::Count() {
    std::lock_guard guard(lock_);
    return count_;
}

int SimKeyboard::EmitEvent(std::uint16_t code) {
    std::lock_guard guard(lock_);
    if (count_ == 0) {
        return 0;
    }
    EmitEventLocked(code);
    return 1;
}

// For callers that already hold lock_, where EmitEvent would lock it a second time. The code goes
// out low byte first: 0x0403 becomes 03 04.
void SimKeyboard::EmitEventLocked(std::uint16_t code) {
    std::vector<std::uint8_t> bytes(2);
    PutLe16(bytes, 0, code);
    Emit({Channel::Event, false, 0, std::move(bytes)}, latency_);
}

void SimKeyboard::SetLatency(std::uint32_t microseconds) {
    std::lock_guard guard(lock_);
    latency_ = std::chrono::microseconds(microseconds);
}

int SimKeyboard::SetSilent(std::uint32_t count) {
    std::lock_guard guard(lock_);
    silent_ = count;
    return 1;
}

int SimKeyboard::SetWrongEcho(std::uint32_t count) {
    std::lock_guard guard(lock_);
    wrongEcho_ = count;
    return 1;
}

int SimKeyboard::SetStatusFault(std::uint8_t status, std::uint32_t count) {
    // A count of 0 clears the fault, so the status is then not checked.
    if (count > 0 && status != kStatusRefusedMalformed && status != kStatusRefusedRange) {
        return 0;
    }
    std::lock_guard guard(lock_);
    faultStatus_ = status;
    statusFaults_ = count;
    return 1;
}

int SimKeyboard::SetRefuseSend(std::uint32_t count) {
    std::lock_guard guard(lock_);
    refuseSends_ = count;
    return 1;
}

SimState SimKeyboard::State() {
    std::lock_guard guard(lock_);
    return {count_,        static_cast<std::uint32_t>(latency_.count()),
            silent_,       wrongEcho_,
            statusFaults_, faultStatus_,
            refuseSends_,  gBank_,
            carriedOut_};
}

int SimKeyboard::SelectProfile(int profile) {
    if (profile < 0 || profile >= static_cast<int>(kProfileCount)) {
        return 0;
    }
    std::lock_guard guard(lock_);
    if (count_ == 0) {
        return 0;
    }
    // Takes effect and is saved at once, even while a command sequence is open. Selecting the
    // current profile again still sends the event, unlike SelectGBank.
    memory_.Area(KORVEL_SIM_AREA_SETTINGS)[kSettingsProfileAt] = static_cast<std::uint8_t>(profile);
    Save();
    EmitEventLocked(kEventProfileChanged);
    return 1;
}

int SimKeyboard::SelectGBank(int bank) {
    std::lock_guard guard(lock_);
    if ((bank != 0 && bank != 1) || count_ == 0) {
        return 0;
    }
    if (bank == gBank_) {
        return 1;
    }
    gBank_ = bank;
    EmitEventLocked(kEventGBankSwitch);
    return 1;
}

int SimKeyboard::AreaSize(int area) {
    std::lock_guard guard(lock_);
    return static_cast<int>(memory_.Area(area).size());
}

int SimKeyboard::ReadArea(int area, std::uint32_t offset, std::uint8_t* out, std::uint32_t length) {
    std::lock_guard guard(lock_);
    const auto bytes = memory_.Area(area);
    // An unknown area gives an empty span and is refused even for length 0; in a known area,
    // length 0 succeeds with a null pointer.
    if (bytes.empty() || (length > 0 && !out) || !RangeFits(offset, length, bytes.size())) {
        return 0;
    }
    std::copy_n(bytes.begin() + offset, length, out);
    return 1;
}

// Reaches the whole area, including macro bytes beyond MacroSpace(), works while unplugged and
// bypasses an open sequence.
int SimKeyboard::WriteArea(int area, std::uint32_t offset, const std::uint8_t* data,
                           std::uint32_t length) {
    std::lock_guard guard(lock_);
    const auto bytes = memory_.Area(area);
    if (bytes.empty() || (length > 0 && !data) || !RangeFits(offset, length, bytes.size())) {
        return 0;
    }
    std::copy_n(data, length, bytes.begin() + offset);
    Save();
    return 1;
}

int SimKeyboard::ReceiveCommandReport(const std::uint8_t* data, std::size_t length) {
    std::lock_guard guard(lock_);
    if (count_ == 0) {
        return 0;
    }
    // A refused report is neither logged nor counted against the other faults.
    if (refuseSends_ > 0) {
        --refuseSends_;
        return 0;
    }
    Report request{};
    // A short report is padded with zeros and a long one cut to kReportSize, so the later steps
    // can index the fixed header positions.
    std::copy_n(data, std::min(length, kReportSize), request.begin());
    if (commandLog_.size() < kLogLimit) {
        commandLog_.push_back(request);
    }
    // Acts as an unplug: the report is logged, gets no reply and uses up no silent, status or echo
    // fault. The count stays 0 until SetPlugged(1) or Reset.
    if (IsUpdateTrigger(request)) {
        ChangeCount(0);
        return 1;
    }
    // A silenced report appears in the log but is not carried out, so its write or begin has no
    // effect.
    if (silent_ > 0) {
        --silent_;
        return 1;
    }
    Report reply{};
    std::uint8_t status = 0;
    // The command is not executed under a status fault: memory and sequence_ stay as they were,
    // and the reply carries no data.
    if (statusFaults_ > 0) {
        --statusFaults_;
        status = faultStatus_;
    } else {
        status = Execute(request, reply);
        if (status == kStatusOk) {
            ++carriedOut_[request[kCommandAt]];
        }
    }
    reply[kReportIdAt] = kCommandReportId;
    reply[kCommandAt] = request[kCommandAt];
    reply[kLengthAt] = request[kLengthAt];
    reply[kOffsetAt] = request[kOffsetAt];
    reply[kOffsetAt + 1] = request[kOffsetAt + 1];
    reply[kStatusAt] = status;
    if (wrongEcho_ > 0) {
        --wrongEcho_;
        reply[kCommandAt] ^= kWrongEchoFlip;
    }
    // Computed last, after any echo flip, so a wrong echo still has a matching checksum and
    // differs only in its command byte.
    PutLe16(reply, kChecksumAt, ReportChecksum(reply));
    Emit({Channel::Control, false, 0, std::vector<std::uint8_t>(reply.begin(), reply.end())},
         latency_);
    return 1;
}

int SimKeyboard::ReceiveIndicatorReport(const std::uint8_t* data, std::size_t length) {
    std::lock_guard guard(lock_);
    if (count_ == 0) {
        return 0;
    }
    if (indicatorLog_.size() < kLogLimit) {
        indicatorLog_.emplace_back(data, data + length);
    }
    return 1;
}

std::uint8_t SimKeyboard::Execute(const Report& request, Report& reply) {
    if (request[kReportIdAt] != kCommandReportId ||
        GetLe16(request, kChecksumAt) != ReportChecksum(request)) {
        return kStatusRefusedMalformed;
    }
    const std::uint8_t command = request[kCommandAt];
    const std::size_t length = request[kLengthAt];
    const std::uint16_t offset = GetLe16(request, kOffsetAt);
    if (command == kBegin) {
        sequence_.emplace();  // a second begin starts over
        return kStatusOk;
    }
    // An end without a begin, or with nothing held, also succeeds but saves nothing. Held writes
    // are applied in arrival order and saved once.
    if (command == kEnd) {
        if (sequence_ && !sequence_->empty()) {
            for (const HeldWrite& write : *sequence_) {
                Apply(write);
            }
            Save();
        }
        sequence_.reset();
        return kStatusOk;
    }
    const DataCommand* known = FindDataCommand(command);
    if (!known) {
        return kStatusRefusedMalformed;
    }
    // The length byte can be as high as 255, so it is bounded before it is used to slice the
    // report.
    if (length > kMaxDataLength) {
        return kStatusRefusedRange;
    }
    const auto area = Reachable(command);
    if (known->write) {
        // Checked against the memory as it is now: a held settings write that enlarges the macro
        // space does not count until the end command.
        if (!RangeFits(offset, length, area.size())) {
            return kStatusRefusedRange;
        }
        HeldWrite write{command, offset,
                        std::vector<std::uint8_t>(request.begin() + kDataAt,
                                                  request.begin() + kDataAt + length)};
        // Held writes stay invisible to reads until the end command, though each is answered with
        // kStatusOk now.
        if (sequence_) {
            sequence_->push_back(std::move(write));
        } else {
            Apply(write);
            Save();
        }
        return kStatusOk;
    }
    // Lighting is read in 56-byte windows at each 42-byte record, so the last window runs past
    // the area: it is answered with the bytes that exist, the rest 0.
    std::size_t copied = length;
    if (command == kReadLighting) {
        if (offset >= area.size()) {
            return kStatusRefusedRange;
        }
        // The requested length plays no part here. At offset 84 of the 126-byte area, 42 bytes
        // remain and are copied.
        copied = std::min(kMaxDataLength, area.size() - offset);
    } else if (!RangeFits(offset, length, area.size())) {
        return kStatusRefusedRange;
    }
    std::copy_n(area.begin() + offset, copied, reply.begin() + kDataAt);
    return kStatusOk;
}

std::span<std::uint8_t> SimKeyboard::Reachable(std::uint8_t command) {
    const DataCommand* known = FindDataCommand(command);
    if (!known) {
        return {};
    }
    const auto area = memory_.Area(known->area);
    // Byte 11 is at most 255, and 255 units of 128 bytes are exactly the macro area's 32640, so
    // first() cannot run past it.
    return known->area == KORVEL_SIM_AREA_MACRO ? area.first(memory_.MacroSpace()) : area;
}

void SimKeyboard::Apply(const HeldWrite& write) {
    // Checked again: a settings write earlier in the sequence may have shrunk the macro space.
    const auto area = Reachable(write.command);
    // If byte 11 drops from 32 to 16, the space shrinks from 4096 to 2048 bytes and a later held
    // write at 3000 is skipped, while the end command still reports success.
    if (RangeFits(write.offset, write.data.size(), area.size())) {
        std::copy(write.data.begin(), write.data.end(), area.begin() + write.offset);
    }
}

void SimKeyboard::Save() {
    if (!stateFile_.empty()) {
        // The memory stays right in this process; a failed save only loses it for the next run.
        static_cast<void>(SaveSimStateFile(stateFile_, memory_));
    }
}

void SimKeyboard::ChangeCount(int count) {
    if (count == count_) {
        return;
    }
    count_ = count;
    sequence_.reset();  // held writes die with the connection
    // Sent without the latency that replies and events get.
    Emit({Channel::Control, true, count, {}}, std::chrono::microseconds(0));
}

void SimKeyboard::Emit(SimOutput output, std::chrono::microseconds delay) {
    if (sink_) {
        sink_(std::move(output), delay);
    }
}

int SimKeyboard::CommandCount() {
    std::lock_guard guard(lock_);
    return static_cast<int>(commandLog_.size());
}

// `out` must have room for a whole Report, since no capacity is passed.
int SimKeyboard::CommandReport(std::uint32_t index, std::uint8_t* out) {
    std::lock_guard guard(lock_);
    if (!out || index >= commandLog_.size()) {
        return 0;
    }
    std::copy(commandLog_[index].begin(), commandLog_[index].end(), out);
    return 1;
}

void SimKeyboard::ClearCommandLog() {
    std::lock_guard guard(lock_);
    commandLog_.clear();
}

int SimKeyboard::IndicatorCount() {
    std::lock_guard guard(lock_);
    return static_cast<int>(indicatorLog_.size());
}

int SimKeyboard::IndicatorReport(std::uint32_t index, std::uint8_t* out, std::uint32_t capacity) {
    std::lock_guard guard(lock_);
    if (index >= indicatorLog_.size()) {
        return 0;
    }
    const auto& report = indicatorLog_[index];
    if (out) {
        // Copies at most `capacity` bytes, yet the full size is returned, so a null `out` serves
        // to ask for the size first.
        std::copy_n(report.begin(), std::min<std::size_t>(capacity, report.size()), out);
    }
    return static_cast<int>(report.size());
}

void SimKeyboard::ClearIndicatorLog() {
    std::lock_guard guard(lock_);
    indicatorLog_.clear();
}

int SimKeyboard::BeginCount() {
    std::lock_guard guard(lock_);
    // Counts only begins answered with kStatusOk; Reset clears it, ClearCommandLog does not.
    return carriedOut_[kBegin];
}

int SimKeyboard::EndCount() {
    std::lock_guard guard(lock_);
    return carriedOut_[kEnd];
}

}  // namespace korvel
