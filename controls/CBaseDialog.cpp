#include "controls/CBaseDialog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "skin/qt/MaskRegion.h"
#include "skin/qt/SkinImage.h"

namespace rx::controls {
namespace {

// The reader's buffer for "SCREEN" names holds 2046 characters.
constexpr std::size_t kScreenNameCapacity = 2047;

CBaseDialog::ExitHandler& InstalledExitHandler() {
    static CBaseDialog::ExitHandler handler;
    return handler;
}

}  // namespace

CBaseDialog::CBaseDialog(int templateId, QWidget* parent, std::filesystem::path layoutFile,
                         std::filesystem::path skinFolder)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      templateId_(templateId),
      layoutFile_(std::move(layoutFile)),
      skinFolder_(std::move(skinFolder)) {}

CBaseDialog::~CBaseDialog() = default;

void CBaseDialog::ExitSilently() {
    if (const ExitHandler& handler = InstalledExitHandler()) {
        handler(0);
        return;
    }
    std::fflush(nullptr);
    // Ends at once: no handlers of the toolkit or of static objects run with the window half made.
    std::_Exit(0);
}

CBaseDialog::ExitHandler CBaseDialog::SetExitHandler(ExitHandler handler) {
    return std::exchange(InstalledExitHandler(), std::move(handler));
}

void CBaseDialog::InitDialog() {
    if (initialised_) {
        return;
    }
    initialised_ = true;
    OnInitDialog();
}

void CBaseDialog::setVisible(bool visible) {
    if (visible) {
        InitDialog();
    }
    QDialog::setVisible(visible);
}

int CBaseDialog::OnInitDialog() {
    ApplySkin();
    return 1;
}

std::filesystem::path CBaseDialog::SkinFile(std::u16string_view name) const {
    // The name is joined as written, so an empty one names the folder itself and fails to load.
    std::filesystem::path file = skinFolder_;
    file += std::filesystem::path::preferred_separator;
    file += std::u16string(name);
    return file;
}

skin::StateSurface CBaseDialog::LoadStateSurface(std::u16string_view fileName) const {
    return skin::StateSurface::Load(SkinFile(fileName), size(),
                                    skin::PictureScaleFor(devicePixelRatioF()));
}

int CBaseDialog::ApplySkin() {
    layout_ = skin::LayoutFile::Load(layoutFile_);
    const std::u16string mainName =
        layout_.String(skin::kScreenSection, u"Main", u"", kScreenNameCapacity);
    const std::u16string maskName =
        layout_.String(skin::kScreenSection, u"Mask", mainName, kScreenNameCapacity);

    std::optional<QImage> background =
        skin::ReadSkinImageFor(SkinFile(mainName), devicePixelRatioF());
    std::optional<QImage> mask;
    if (background) {
        mask = skin::ReadSkinImage(SkinFile(maskName));
    }
    if (!background || !mask) {
        ExitSilently();
        return 0;
    }
    background_ = QPixmap::fromImage(*background);
    backgroundFile_ = SkinFile(mainName);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(background_.deviceIndependentSize().toSize());
    hide();

    const QRegion region = skin::RegionFromMask(*mask);
    // An empty region would clear the mask and show the whole rectangle; an all-white mask makes
    // the window invisible instead, so it gets a region that lies wholly outside it.
    setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
    update();
    return 1;
}

void CBaseDialog::accept() {
    background_ = QPixmap();
    QDialog::accept();
}

void CBaseDialog::paintEvent(QPaintEvent*) {
    if (background_.isNull() && !backgroundFile_.empty()) {
        // A file that went away meanwhile leaves the face unpainted, as before the skin was read.
        if (const std::optional<QImage> background =
                skin::ReadSkinImageFor(backgroundFile_, devicePixelRatioF())) {
            background_ = QPixmap::fromImage(*background);
        }
    }
    if (background_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(0, 0, background_);
}

// Only clicks on the bare background reach the dialog: controls take their own presses, and
// labels let them through, as the background under them does.
void CBaseDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        QWindow* window = windowHandle();
        if (window == nullptr || !window->startSystemMove()) {
            dragOffset_ = event->globalPosition().toPoint() - pos();
        }
        update();
    }
    QDialog::mousePressEvent(event);
}

void CBaseDialog::mouseMoveEvent(QMouseEvent* event) {
    if (dragOffset_ && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - *dragOffset_);
    }
    QDialog::mouseMoveEvent(event);
}

void CBaseDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragOffset_.reset();
    }
    QDialog::mouseReleaseEvent(event);
}

}  // namespace rx::controls
