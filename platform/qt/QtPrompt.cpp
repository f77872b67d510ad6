#include "platform/qt/QtPrompt.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/qt/ColorRef.h"

namespace rx::platform {

struct QtPromptState {
    std::mutex lock;
    std::condition_variable changed;
    bool shutDown = false;
    // A question from a thread other than the user-interface thread is on its way or on screen.
    bool turnTaken = false;

    // User-interface thread only.
    QPointer<QWidget> owner;
    QtPrompt::DialogRunner runner;
    std::vector<QPointer<QDialog>> shown;

    bool IsShutDown() {
        std::lock_guard guard(lock);
        return shutDown;
    }
    void ShutDown() {
        {
            std::lock_guard guard(lock);
            shutDown = true;
        }
        changed.notify_all();
    }
};

namespace {

QApplication* Application() {
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// Carries a question's answer back to the thread waiting for it. Dropped without an answer,
// because the application went away before the question ran, it gives the default answer, so
// the asker never waits for ever.
template <typename Answer>
class Delivery {
  public:
    Delivery(std::shared_ptr<QtPromptState> state, std::shared_ptr<std::optional<Answer>> reply,
             Answer fallback)
        : state_(std::move(state)), reply_(std::move(reply)), fallback_(std::move(fallback)) {}
    ~Delivery() { Give(fallback_); }
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

    void Give(const Answer& answer) {
        {
            std::lock_guard guard(state_->lock);
            if (!reply_->has_value()) {
                *reply_ = answer;
            }
        }
        state_->changed.notify_all();
    }

  private:
    std::shared_ptr<QtPromptState> state_;
    std::shared_ptr<std::optional<Answer>> reply_;
    Answer fallback_;
};

// Runs `show` on the user-interface thread and returns its answer, or `fallback` when nobody can
// answer. Other threads take turns, so their dialogs never stack over one another.
template <typename Answer>
Answer AskOnUiThread(std::shared_ptr<QtPromptState> state,
                     std::function<Answer(QtPromptState&)> show, Answer fallback) {
    QApplication* app = Application();
    if (app == nullptr || app->thread()->isFinished() || state->IsShutDown()) {
        return fallback;
    }
    if (QThread::currentThread() == app->thread()) {
        return show(*state);
    }
    std::unique_lock lock(state->lock);
    state->changed.wait(lock, [&state] { return state->shutDown || !state->turnTaken; });
    if (state->shutDown) {
        return fallback;
    }
    state->turnTaken = true;
    auto reply = std::make_shared<std::optional<Answer>>();
    auto delivery = std::make_shared<Delivery<Answer>>(state, reply, fallback);
    lock.unlock();
    // Only the queued call holds the delivery: when it is dropped unrun, the fallback arrives.
    QMetaObject::invokeMethod(
        app,
        [state, delivery = std::move(delivery), show = std::move(show)] {
            delivery->Give(show(*state));
        },
        Qt::QueuedConnection);
    lock.lock();
    state->changed.wait(lock, [&] { return state->shutDown || reply->has_value(); });
    const Answer answer = reply->has_value() ? **reply : fallback;
    state->turnTaken = false;
    lock.unlock();
    state->changed.notify_all();
    return answer;
}

QWidget* Parent(const QtPromptState& state) {
    return state.owner && state.owner->isVisible() ? state.owner.data() : nullptr;
}

// Shows `dialog` through the runner. nullopt when the prompt was shut down before or meanwhile.
std::optional<int> Run(QtPromptState& state, QDialog& dialog) {
    if (state.IsShutDown()) {
        return std::nullopt;
    }
    state.shown.emplace_back(&dialog);
    const int result = state.runner ? state.runner(dialog) : dialog.exec();
    std::erase_if(state.shown,
                  [&dialog](const QPointer<QDialog>& d) { return d.isNull() || d == &dialog; });
    if (state.IsShutDown()) {
        return std::nullopt;
    }
    return result;
}

constexpr std::pair<PromptAnswer, QMessageBox::StandardButton> kButtons[] = {
    {PromptAnswer::Ok, QMessageBox::Ok},       {PromptAnswer::Cancel, QMessageBox::Cancel},
    {PromptAnswer::Yes, QMessageBox::Yes},     {PromptAnswer::No, QMessageBox::No},
    {PromptAnswer::Retry, QMessageBox::Retry},
};

QMessageBox::StandardButton ButtonOf(PromptAnswer answer) {
    for (const auto& [a, button] : kButtons) {
        if (a == answer) {
            return button;
        }
    }
    return QMessageBox::NoButton;
}

QMessageBox::StandardButtons ButtonsOf(PromptButtons buttons) {
    QMessageBox::StandardButtons result;
    for (const auto& [answer, button] : kButtons) {
        if (Offers(buttons, answer)) {
            result |= button;
        }
    }
    return result;
}

std::optional<PromptAnswer> AnswerOf(QMessageBox::StandardButton button) {
    for (const auto& [answer, b] : kButtons) {
        if (b == button) {
            return answer;
        }
    }
    return std::nullopt;
}

QMessageBox::Icon IconOf(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::Information:
            return QMessageBox::Information;
        case PromptIcon::Warning:
            return QMessageBox::Warning;
        case PromptIcon::Error:
            return QMessageBox::Critical;
        case PromptIcon::Question:
            return QMessageBox::Question;
        case PromptIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

PromptAnswer ShowMessage(QtPromptState& state, const MessageRequest& request) {
    QMessageBox box(IconOf(request.icon), QString::fromStdU16String(request.caption),
                    QString::fromStdU16String(request.text), ButtonsOf(request.buttons),
                    Parent(state));
    box.setDefaultButton(ButtonOf(request.defaultButton));
    box.setWindowFlag(Qt::WindowStaysOnTopHint, request.topMost);
    if (!Run(state, box) || box.clickedButton() == nullptr) {
        return request.defaultButton;
    }
    return AnswerOf(box.standardButton(box.clickedButton())).value_or(request.defaultButton);
}

bool IsPattern(const QString& name) {
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

std::optional<std::filesystem::path> ShowFileDialog(QtPromptState& state,
                                                    const FileRequest& request,
                                                    QFileDialog::AcceptMode mode) {
    QFileDialog dialog(Parent(state), QString::fromStdU16String(request.caption),
                       QString::fromStdU16String(request.folder.u16string()));
    // The toolkit's own dialog behaves the same under every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                       : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    QStringList filters;
    for (const std::u16string& filter : request.filters) {
        // The callers' "*.*" means every file, as it does where these filters come from; to the
        // toolkit it means names with a dot, which would hide files without one.
        filters << QString::fromStdU16String(filter).replace(QStringLiteral("(*.*)"),
                                                             QStringLiteral("(*)"));
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
    }
    dialog.setDefaultSuffix(QString::fromStdU16String(request.defaultExtension));
    const QString name = QString::fromStdU16String(request.name);
    // A pattern in the name box would be taken for a file name when the user accepts.
    if (!name.isEmpty() && !IsPattern(name)) {
        dialog.selectFile(name);
    }
    if (Run(state, dialog) != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(chosen.first().toStdU16String());
}

std::optional<std::filesystem::path> AskForFile(std::shared_ptr<QtPromptState> state,
                                                const FileRequest& request,
                                                QFileDialog::AcceptMode mode) {
    return AskOnUiThread<std::optional<std::filesystem::path>>(
        std::move(state),
        [request, mode](QtPromptState& s) { return ShowFileDialog(s, request, mode); },
        std::nullopt);
}

std::optional<std::uint32_t> ShowColourDialog(QtPromptState& state, std::uint32_t initial) {
    QColorDialog dialog(ColorOfColorRef(initial), Parent(state));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (Run(state, dialog) != QDialog::Accepted) {
        return std::nullopt;
    }
    return ColorRefOfColor(dialog.selectedColor());
}

}  // namespace

QtPrompt::QtPrompt() : state_(std::make_shared<QtPromptState>()) {
    // Once the main event loop has ended nothing answers a question carried to it.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, app,
                         [state = state_] { state->ShutDown(); });
    }
}

QtPrompt::~QtPrompt() {
    Shutdown();
}

void QtPrompt::SetOwner(QWidget* owner) {
    state_->owner = owner;
}

void QtPrompt::SetDialogRunner(DialogRunner runner) {
    state_->runner = std::move(runner);
}

PromptAnswer QtPrompt::Ask(const MessageRequest& request) {
    return AskOnUiThread<PromptAnswer>(
        state_, [request](QtPromptState& state) { return ShowMessage(state, request); },
        request.defaultButton);
}

std::optional<std::filesystem::path> QtPrompt::OpenFile(const FileRequest& request) {
    return AskForFile(state_, request, QFileDialog::AcceptOpen);
}

std::optional<std::filesystem::path> QtPrompt::SaveFile(const FileRequest& request) {
    return AskForFile(state_, request, QFileDialog::AcceptSave);
}

std::optional<std::uint32_t> QtPrompt::PickColour(std::uint32_t initial) {
    return AskOnUiThread<std::optional<std::uint32_t>>(
        state_, [initial](QtPromptState& state) { return ShowColourDialog(state, initial); },
        std::nullopt);
}

void QtPrompt::Shutdown() {
    state_->ShutDown();
    QApplication* app = Application();
    if (app == nullptr) {
        return;
    }
    // The closing sequence cancels open dialogs; those of the prompt close with it.
    auto closeShown = [state = state_] {
        for (const QPointer<QDialog>& dialog : std::vector(state->shown)) {
            if (dialog) {
                dialog->reject();
            }
        }
    };
    if (QThread::currentThread() == app->thread()) {
        closeShown();
    } else {
        QMetaObject::invokeMethod(app, closeShown, Qt::QueuedConnection);
    }
}

}  // namespace rx::platform
