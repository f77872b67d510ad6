// The base of every skinned window: the window takes the size of the background picture named in
// its layout file, paints that picture as its whole face, is cut to the outline of the mask
// picture, has no frame, and is dragged by pressing anywhere on its bare background. Derived
// windows then load their state surfaces and place their controls from Layout().
//
// A background or mask that cannot be loaded ends the process at once with exit code 0 and no
// message; SetExitHandler lets tests observe that instead.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPoint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "skin/LayoutFile.h"
#include "skin/qt/StateSurface.h"

namespace rx::controls {

class CBaseDialog : public QDialog {
    Q_OBJECT
  public:
    using ExitHandler = std::function<void(int exitCode)>;

    // `skinFolder` is the folder the picture names of the layout file are relative to.
    CBaseDialog(int templateId, QWidget* parent, std::filesystem::path layoutFile,
                std::filesystem::path skinFolder);
    ~CBaseDialog() override;

    // Runs OnInitDialog once; showing the window runs it first when nobody has.
    void InitDialog();
    // Reads "SCREEN", loads the background and the mask, takes their size and shape and hides the
    // window. Returns 1, or 0 when a picture could not be loaded and the exit handler returned.
    int ApplySkin();

    int TemplateId() const { return templateId_; }
    const skin::LayoutFile& Layout() const { return layout_; }
    const std::filesystem::path& SkinFolder() const { return skinFolder_; }
    const QPixmap& Background() const { return background_; }
    // Drops the decoded background while the window does not show; painting reads it again.
    void ReleaseBackground() { background_ = QPixmap(); }
    // A state surface of this window from a picture of the skin folder (after ApplySkin).
    skin::StateSurface LoadStateSurface(std::u16string_view fileName) const;

    // Ends the process silently (exit code 0) through the installed handler.
    static void ExitSilently();
    // Installs the handler (an empty one restores the real exit); returns the previous one.
    static ExitHandler SetExitHandler(ExitHandler handler);

    void setVisible(bool visible) override;

  protected:
    // Derived windows call this first, then load their surfaces and place their controls.
    virtual int OnInitDialog();

    void accept() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::filesystem::path SkinFile(std::u16string_view name) const;

    int templateId_;
    std::filesystem::path layoutFile_;
    std::filesystem::path skinFolder_;
    skin::LayoutFile layout_;
    QPixmap background_;
    // Where the background comes from, once ApplySkin has read it.
    std::filesystem::path backgroundFile_;
    bool initialised_ = false;
    // Where the pointer held the window, while it is dragged by hand (platforms without a
    // system move).
    std::optional<QPoint> dragOffset_;
};

}  // namespace rx::controls
