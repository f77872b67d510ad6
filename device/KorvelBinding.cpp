/*
 * Loads the device-service library at run time and connects it to the rest of the program. Load
 * fills a table of function pointers, without which the library calls return 0. The binding is
 * also the control channel of its own CommandExchange: reports go out through WriteReport, and
 * replies come back through OnNotification, which hands them to the current handlers.
 * BindDeviceService puts the steps in order: load, initialise, set handlers, register, count.
 * registrationLock_ guards the request handles and handlersLock_ the handler set, so fetching the
 * handlers needn't wait for a registration.
 */
#include "device/KorvelBinding.h"

#include <array>

#include "korvel/korvel.h"
#include "korvel/korvel_check.h"
#include "platform/KeyboardUsbIds.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace rx::device {

namespace {

constexpr std::uint32_t kMatchAll = 15;

// The keyboard's interface with the HID usage page and usage.
constexpr KorvelUnitId KeyboardUnit(std::uint16_t usagePage, std::uint16_t usage) {
    return {kMatchAll, kKeyboardVendorId, kKeyboardProductId, usagePage, usage, 0};
}

// The three units share vendor and product and differ only in usage page and usage, which pick out
// one interface of the keyboard.
constexpr KorvelUnitId kControlUnit = KeyboardUnit(0xFF1C, 0x0092);
constexpr KorvelUnitId kEventUnit = KeyboardUnit(0x000C, 0x0001);
constexpr KorvelUnitId kIndicatorUnit = KeyboardUnit(0x0008, 0x0089);

// The indicator report at start-up: G bank 2.
constexpr std::array<std::uint8_t, 2> kStartIndicatorReport{5, 2};

void* OpenLibrary(const std::filesystem::path& library) {
#ifdef _WIN32
    return LoadLibraryW(library.c_str());
#else
    // RTLD_NOW makes an unresolved function fail the load rather than a later call; RTLD_LOCAL
    // keeps the library's names from resolving symbols in libraries loaded later.
    return dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
}

void* FindSymbol(void* handle, const char* name) {
#ifdef _WIN32
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
#else
    return dlsym(handle, name);
#endif
}

void CloseLibrary(void* handle) {
#ifdef _WIN32
    FreeLibrary(static_cast<HMODULE>(handle));
#else
    dlclose(handle);
#endif
}

// The pointer type comes from the field passed as out, and nothing compares it with the export's
// real signature, so a wrong field type still compiles and resolves.
template <typename Fn>
[[nodiscard]] bool Resolve(void* handle, const char* name, Fn& out) {
    out = reinterpret_cast<Fn>(FindSymbol(handle, name));
    return out != nullptr;
}

}  // namespace

// Every export must resolve, including those the program never calls.
struct KorvelBinding::Exports {
    KorvelInitFn init = nullptr;
    KorvelEndFn end = nullptr;
    KorvelDebugFn debug = nullptr;
    KorvelRequestGetDeviceCountFn getDeviceCount = nullptr;
    KorvelRequestWriteOneFn writeOne = nullptr;
    KorvelRequestAsyncReadFn asyncRead = nullptr;
    KorvelRequestStatusWriteFn statusWrite = nullptr;
    KorvelDeleteRequestFromUnitIdFn deleteRequest = nullptr;
    KorvelDeleteRequestFromHandleFn deleteRequestFromHandle = nullptr;
    KorvelRequestWriteFn write = nullptr;
    KorvelRequestStatusGetFn statusGet = nullptr;
    KorvelRequestStatusSetFeatureFn statusSetFeature = nullptr;

    // Stops at the first missing name and leaves the table half filled; Load then throws it away.
    [[nodiscard]] bool ResolveAll(void* handle) {
        return Resolve(handle, "Init", init) && Resolve(handle, "End", end) &&
               Resolve(handle, "Debug", debug) &&
               Resolve(handle, "RequestGetDeviceCount", getDeviceCount) &&
               Resolve(handle, "RequestWriteOne", writeOne) &&
               Resolve(handle, "RequestAsyncRead", asyncRead) &&
               Resolve(handle, "RequestStatusWrite", statusWrite) &&
               Resolve(handle, "DeleteRequestFromUnitId", deleteRequest) &&
               Resolve(handle, "DeleteRequestFromHandle", deleteRequestFromHandle) &&
               Resolve(handle, "RequestWrite", write) &&
               Resolve(handle, "RequestStatusGet", statusGet) &&
               Resolve(handle, "RequestStatusSetFeature", statusSetFeature);
    }
};

// handlers_ starts as an empty set rather than null, so OnNotification can use it before
// SetHandlers has run.
KorvelBinding::KorvelBinding()
    : exchange_(*this), handlers_(std::make_shared<const BindingHandlers>()) {}

KorvelBinding::~KorvelBinding() = default;

KorvelBinding& KorvelBinding::Instance() {
    // Never deleted, so the object is still there if the library's thread calls in while the
    // process ends. It also means that no destructor unloads the library at exit.
    static KorvelBinding* const instance = new KorvelBinding();
    return *instance;
}

std::filesystem::path KorvelBinding::LibraryFileName() {
#ifdef _WIN32
    return "Korvel.dll";
#else
    return "libkorvel.so";
#endif
}

int KorvelBinding::Load(const std::filesystem::path& library) {
    // A failed load therefore leaves no library loaded, even when one was before.
    Unload();
    void* handle = OpenLibrary(library);
    if (handle == nullptr) {
        return 0;
    }
    auto exports = std::make_unique<Exports>();
    if (!exports->ResolveAll(handle)) {
        CloseLibrary(handle);
        return 0;
    }
    handle_ = handle;
    exports_ = std::move(exports);
    return 1;
}

bool KorvelBinding::IsLoaded() const {
    return exports_ != nullptr;
}

void KorvelBinding::Unload() {
    if (!IsLoaded()) {
        return;
    }
    {
        std::lock_guard lock(registrationLock_);
        // The requests go first, while the library is still open. The pointers in exports_ lead
        // into it, so they are dropped before it is closed.
        for (std::uint64_t* request : {&eventRequest_, &controlRequest_, &indicatorRequest_}) {
            if (*request != 0) {
                exports_->deleteRequest(*request);
                *request = 0;
            }
        }
    }
    exports_.reset();
    CloseLibrary(handle_);
    handle_ = nullptr;
}

int KorvelBinding::Init() {
    return IsLoaded() ? exports_->init(0) : 0;
}

void KorvelBinding::SetHandlers(BindingHandlers handlers) {
    // The new set replaces the old one as a whole. A notification already running keeps its own
    // reference, so the old handlers may still be executing after this returns.
    auto shared = std::make_shared<const BindingHandlers>(std::move(handlers));
    std::lock_guard lock(handlersLock_);
    handlers_ = std::move(shared);
}

std::shared_ptr<const BindingHandlers> KorvelBinding::CurrentHandlers() {
    std::lock_guard lock(handlersLock_);
    return handlers_;
}

int KorvelBinding::Register(std::uint64_t& request, std::uint32_t tag) {
    if (!IsLoaded()) {
        return 0;
    }
    const KorvelUnitId& unit = tag == kTagControl ? kControlUnit : kEventUnit;
    std::lock_guard lock(registrationLock_);
    // Gives up any earlier registration. The handle is zeroed before the new read is requested, so
    // if that sets none, Unload finds 0 and skips it.
    exports_->deleteRequest(request);
    request = 0;
    // Computed from the same unit, callback, tag and data that the call below passes; change one
    // and the other has to follow.
    const std::uint32_t check = korvel_check_value(&unit, &OnNotification, tag, nullptr, 0);
    return exports_->asyncRead(&unit, &OnNotification, tag, check, &request) > 0 ? 1 : 0;
}

int KorvelBinding::RegisterEventRead() {
    return Register(eventRequest_, kTagEvent);
}

int KorvelBinding::RegisterControlRead() {
    return Register(controlRequest_, kTagControl);
}

int KorvelBinding::WriteIndicator(std::span<const std::uint8_t> report) {
    if (!IsLoaded()) {
        return 0;
    }
    std::lock_guard lock(registrationLock_);
    // Gives up the previous write's request, so at most one indicator request is held.
    exports_->deleteRequest(indicatorRequest_);
    indicatorRequest_ = 0;
    const auto length = static_cast<std::uint32_t>(report.size());
    const std::uint32_t check = korvel_check_value(&kIndicatorUnit, &OnNotification, kTagIndicator,
                                                   report.data(), report.size());
    return exports_->statusWrite(&kIndicatorUnit, &OnNotification, kTagIndicator, report.data(),
                                 length, check, &indicatorRequest_) > 0
               ? 1
               : 0;
}

int KorvelBinding::DeviceCount() {
    if (!IsLoaded()) {
        return 0;
    }
    const std::uint32_t check = korvel_check_value(&kControlUnit, nullptr, 0, nullptr, 0);
    return exports_->getDeviceCount(&kControlUnit, nullptr, 0, check, 0);
}

int KorvelBinding::WriteReport(std::span<const std::uint8_t, kReportSize> report) {
    if (!IsLoaded()) {
        return 0;
    }
    const std::uint32_t check =
        korvel_check_value(&kControlUnit, nullptr, 0, report.data(), report.size());
    return exports_->writeOne(&kControlUnit, nullptr, 0, report.data(),
                              static_cast<std::uint32_t>(report.size()), check, 0);
}

int KorvelBinding::OnNotification(const KorvelNotification* notification) {
    // The library expects 1 whatever happened to the notification.
    if (notification == nullptr || notification->request == nullptr) {
        return 1;
    }
    const KorvelRequest& request = *notification->request;
    const auto handlers = Instance().CurrentHandlers();
    // For this kind, length holds the keyboard count, not a number of bytes. It has to be handled
    // before the zero-length test below, which would swallow count 0, the removal of the last
    // keyboard.
    if (notification->kind == KORVEL_KIND_COUNT_CHANGED) {
        if (handlers->countChanged) {
            handlers->countChanged(static_cast<int>(request.length));
        }
        return 1;
    }
    if (notification->kind != KORVEL_KIND_REPORT || request.length == 0) {
        return 1;
    }
    // Control reports lie in controlData and event reports behind input. The handler gets a view
    // of the library's buffer, not a copy, so one that needs the bytes after returning must copy
    // them.
    if (request.tag == kTagControl && request.controlData != nullptr && handlers->controlReport) {
        handlers->controlReport(std::span(request.controlData, request.length));
    } else if (request.tag == kTagEvent && request.input != nullptr &&
               request.input->data != nullptr && handlers->eventReport) {
        handlers->eventReport(std::span(request.input->data, request.length));
    }
    return 1;
}

int BindDeviceService(const std::filesystem::path& programFolder, ReportHandler onEventReport,
                      CountHandler onCountChanged, CommandExchange*& exchangeOut,
                      int& keyboardCount) {
    KorvelBinding& binding = KorvelBinding::Instance();
    if (binding.Load(programFolder / KorvelBinding::LibraryFileName()) != 1) {
        return 0;
    }
    // A failed Init leaves the library loaded. Both early returns leave exchangeOut and
    // keyboardCount untouched.
    if (binding.Init() <= 0) {
        return 0;
    }
    CommandExchange& exchange = binding.Exchange();
    // Handlers go in before the registrations, as reports that reach an empty set are dropped.
    // onCountChanged can therefore run before this function returns and before exchangeOut is set.
    // The captured reference stays valid because the instance is never destroyed.
    binding.SetHandlers(
        {[&exchange](std::span<const std::uint8_t> report) { exchange.DeliverReply(report); },
         std::move(onEventReport), std::move(onCountChanged)});
    // Only the library itself and Init are fatal: without a keyboard the indicator report has
    // nowhere to go, and the program starts anyway and waits for one.
    static_cast<void>(binding.WriteIndicator(kStartIndicatorReport));
    static_cast<void>(binding.RegisterEventRead());
    static_cast<void>(binding.RegisterControlRead());
    exchangeOut = &exchange;
    keyboardCount = binding.DeviceCount();
    return 1;
}

}  // namespace rx::device
