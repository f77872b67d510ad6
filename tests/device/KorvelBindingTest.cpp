/*
 * Drives the binding against a fake library and judges it by the log of calls the fake kept. The
 * fixture opens the same library file as the binding, so the hooks it looks up by name read and
 * change the state that the binding's calls touch. The binding is one shared instance, so each
 * test ends by unloading it and clearing its handlers. Notifications are tested by registering a
 * read, fetching the callback the fake stored and calling it directly on the test's thread.
 */
#include "device/KorvelBinding.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "korvel/korvel.h"
#include "platform/KeyboardUsbIds.h"

namespace rx::device {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::filesystem::path kFakeFolder = FAKE_SERVICE_DIR;
// The file name comes from the binding, so BindDeviceService, which gets only the folder, and the
// fixture's dlopen reach the same library.
const std::filesystem::path kFakeLibrary = kFakeFolder / KorvelBinding::LibraryFileName();
const std::filesystem::path kLibraryMissingAnExport = LIBRARY_MISSING_AN_EXPORT;

// A unit identifier as the fake library writes it down: match mask, vendor, product, usage page,
// usage and index.
std::string UnitText(unsigned usagePage, unsigned usage) {
    char text[32];
    // The text is 24 characters long and fits the buffer. It must match the format of Unit in the
    // fake library, decimal mask and index included, or every log comparison fails.
    std::snprintf(text, sizeof text, "15:%04X:%04X:%04X:%04X:0", unsigned{kKeyboardVendorId},
                  unsigned{kKeyboardProductId}, usagePage, usage);
    return text;
}

const std::string kControlUnit = UnitText(0xFF1C, 0x0092);
const std::string kEventUnit = UnitText(0x000C, 0x0001);
const std::string kIndicatorUnit = UnitText(0x0008, 0x0089);

// What the handlers received, from whichever thread called them.
struct Received {
    std::mutex lock;
    std::vector<Bytes> control;
    std::vector<Bytes> events;
    std::vector<int> counts;

    // The handlers hold a pointer to this object, so it must stay alive and in place while they
    // can be called. The fake library never calls the callback by itself; only the test body does.
    BindingHandlers Handlers() {
        return {[this](std::span<const std::uint8_t> r) { Add(control, r); },
                [this](std::span<const std::uint8_t> r) { Add(events, r); },
                [this](int count) {
                    std::lock_guard guard(lock);
                    counts.push_back(count);
                }};
    }
    // Copies the bytes, because the span only borrows them for the length of the call.
    void Add(std::vector<Bytes>& to, std::span<const std::uint8_t> r) {
        std::lock_guard guard(lock);
        to.emplace_back(r.begin(), r.end());
    }
};

// Keeps the fake library loaded for the whole test, so its state outlives the binding's unload.
class KorvelBindingTest : public ::testing::Test {
  protected:
    // Sets the init result back to 1 and empties the log, since an earlier test may have left -1
    // or unread calls behind.
    void SetUp() override {
        fake_ = dlopen(kFakeLibrary.c_str(), RTLD_NOW);
        ASSERT_NE(fake_, nullptr) << dlerror();
        Hook<void (*)(int)>("FakeServiceSetInitResult")(1);
        TakeCalls();
    }
    void TearDown() override {
        // The binding lets go of the library before the fixture's own handle is closed. TearDown
        // also runs after a failed SetUp, hence the null test on the handle.
        binding.Unload();
        binding.SetHandlers({});
        if (fake_ != nullptr) {
            dlclose(fake_);
        }
    }

    // Nothing checks Fn against the export's real signature, and a misspelled name gives a null
    // pointer that the caller would then call.
    template <typename Fn>
    Fn Hook(const char* name) {
        return reinterpret_cast<Fn>(dlsym(fake_, name));
    }
    // Reading also clears the log, so each comparison covers only the calls since the previous
    // one.
    std::string TakeCalls() {
        char text[4096];
        Hook<void (*)(char*, std::size_t)>("FakeServiceTakeCalls")(text, sizeof text);
        return text;
    }
    int Refusals() { return Hook<int (*)()>("FakeServiceRefusals")(); }

    KorvelBinding& binding = KorvelBinding::Instance();
    void* fake_ = nullptr;
};

TEST_F(KorvelBindingTest, RefusesALibraryWithoutAllExports) {
    EXPECT_EQ(binding.Load(kLibraryMissingAnExport), 0);
    EXPECT_FALSE(binding.IsLoaded());
    EXPECT_EQ(binding.Load(kFakeFolder / "absent.so"), 0);
    EXPECT_FALSE(binding.IsLoaded());
    EXPECT_EQ(binding.DeviceCount(), 0);

    CommandExchange* exchange = nullptr;
    // Starts at -1 so that it differs from any real count.
    int count = -1;
    EXPECT_EQ(BindDeviceService(kLibraryMissingAnExport.parent_path(), {}, {}, exchange, count), 0);
    EXPECT_EQ(exchange, nullptr);

    // The earlier failed loads must not keep the same instance from loading a complete library.
    EXPECT_EQ(binding.Load(kFakeLibrary), 1);
    EXPECT_TRUE(binding.IsLoaded());
}

TEST_F(KorvelBindingTest, StartUpCallsTheLibraryInOrderWithValidChecks) {
    CommandExchange* exchange = nullptr;
    int count = -1;
    ASSERT_EQ(BindDeviceService(kFakeFolder, {}, {}, exchange, count), 1);
    EXPECT_EQ(exchange, &binding.Exchange());
    EXPECT_EQ(count, 2);
    // No request exists yet, so each Delete names 0. The indicator, event and control requests
    // then get ids 100, 101 and 102, and the device count is asked for last.
    EXPECT_EQ(TakeCalls(), "Init(0);Delete(0);StatusWrite(" + kIndicatorUnit +
                               ",LED,5 2)=100;Delete(0);AsyncRead(" + kEventUnit +
                               ",CONS)=101;Delete(0);AsyncRead(" + kControlUnit +
                               ",CTRL)=102;Count(" + kControlUnit + ");");

    // Each kind of request replaces its previous one.
    const Bytes indicator{5, 1};
    // The second round must delete 100, 101 and 102, each just before its replacement, which gets
    // 103, 104 or 105.
    EXPECT_EQ(binding.WriteIndicator(indicator), 1);
    EXPECT_EQ(binding.RegisterEventRead(), 1);
    EXPECT_EQ(binding.RegisterControlRead(), 1);
    // Only the first byte is set, the rest are zero; the fake answers with the length, 64.
    std::array<std::uint8_t, kReportSize> report{4};
    EXPECT_GT(binding.WriteReport(report), 0);
    EXPECT_EQ(TakeCalls(), "Delete(100);StatusWrite(" + kIndicatorUnit +
                               ",LED,5 1)=103;Delete(101);AsyncRead(" + kEventUnit +
                               ",CONS)=104;Delete(102);AsyncRead(" + kControlUnit +
                               ",CTRL)=105;WriteOne(" + kControlUnit + ",64);");
    // A wrong check value is counted here and is missing from the log.
    EXPECT_EQ(Refusals(), 0);
}

TEST_F(KorvelBindingTest, StartUpFailsWhenInitIsNotAboveZero) {
    for (int result : {0, -1}) {
        Hook<void (*)(int)>("FakeServiceSetInitResult")(result);
        CommandExchange* exchange = nullptr;
        int count = -1;
        EXPECT_EQ(BindDeviceService(kFakeFolder, {}, {}, exchange, count), 0);
        // The log must end after Init: no request may follow a result of 0 or -1.
        EXPECT_EQ(TakeCalls(), "Init(0);");
    }
}

TEST_F(KorvelBindingTest, CallbackRoutesNotificationsAndDropsBrokenOnes) {
    Received received;
    ASSERT_EQ(binding.Load(kFakeLibrary), 1);
    binding.SetHandlers(received.Handlers());
    ASSERT_EQ(binding.RegisterControlRead(), 1);
    // The fake has a callback to hand out only after an accepted asynchronous read, so the
    // registration above must come first.
    const auto callback = Hook<KorvelCallback (*)()>("FakeServiceCallback")();
    ASSERT_NE(callback, nullptr);

    const Bytes bytes{4, 1, 2, 3, 4, 5};
    // Control bytes travel in the request's controlData, event bytes behind its input record, so
    // each kind of case fills a different pointer.
    KorvelInputRecord input{};
    input.data = bytes.data();
    KorvelInputRecord emptyInput{};
    const auto request = [&](std::uint32_t tag, std::uint32_t length, const std::uint8_t* data,
                             const KorvelInputRecord* in) {
        KorvelRequest r{};
        r.tag = tag;
        r.length = length;
        r.controlData = data;
        r.input = in;
        return r;
    };
    struct Case {
        std::uint32_t kind;
        KorvelRequest request;
    };
    // Only the first three cases deliver: all six bytes to the control handler, the first three,
    // {4, 1, 2}, to the event handler, and for kind 0 the length 3 as the device count.
    const std::vector<Case> cases{
        {1, request(kTagControl, 6, bytes.data(), nullptr)},
        {1, request(kTagEvent, 3, nullptr, &input)},
        {0, request(kTagControl, 3, nullptr, nullptr)},
        // Dropped: no bytes, no length, another tag, an unknown kind.
        {1, request(kTagControl, 6, nullptr, nullptr)},
        {1, request(kTagControl, 0, bytes.data(), nullptr)},
        {1, request(kTagEvent, 3, nullptr, nullptr)},
        {1, request(kTagEvent, 3, nullptr, &emptyInput)},
        {1, request(kTagEvent, 0, nullptr, &input)},
        {1, request(kTagIndicator, 6, bytes.data(), &input)},
        {7, request(kTagControl, 6, bytes.data(), nullptr)},
    };
    for (const Case& c : cases) {
        KorvelNotification notification{c.kind, 0, &c.request};
        // The answer is 1 for dropped notifications too, so only the received lists below show
        // what was routed.
        EXPECT_EQ(callback(&notification), 1);
    }
    KorvelNotification withoutRequest{1, 0, nullptr};
    EXPECT_EQ(callback(&withoutRequest), 1);
    EXPECT_EQ(callback(nullptr), 1);

    // Comparing whole lists also proves that none of the broken notifications added an entry.
    EXPECT_EQ(received.control, std::vector<Bytes>{bytes});
    EXPECT_EQ(received.events, std::vector<Bytes>{Bytes(bytes.begin(), bytes.begin() + 3)});
    EXPECT_EQ(received.counts, std::vector<int>{3});
}

}  // namespace
}  // namespace rx::device
