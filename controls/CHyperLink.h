// A web link label: blue, purple once visited, red while the pointer is on it; underlined while
// hovering (or always, or never); clicking opens the address with the desktop's handler. No
// command line is ever built from the address. Hovering follows the pointer's enter and leave
// events, so an idle link costs nothing. Tab reaches it; focused from the keyboard it shows the
// focus frame, and Enter or Space open it.
#pragma once

#include <QFont>
#include <QLabel>
#include <QString>
#include <cstdint>
#include <functional>

namespace rx::controls {

class KeyboardFocusFrame;

// The text a failed open shows after "Unable to open hyperlink:\n\n", by the shell-style result
// code the opener gave.
QString HyperlinkErrorReason(int resultCode);

class CHyperLink : public QLabel {
    Q_OBJECT
  public:
    enum class Underline { Hover = -1, Never = 0, Always = 1 };
    // Opens an address; returns a shell-style result: above 32 is success, otherwise the reason
    // code of HyperlinkErrorReason.
    using Opener = std::function<int(const QString& address)>;

    explicit CHyperLink(QWidget* parent = nullptr);

    // Stores the address, fits the control to its text and shows the address as the tooltip.
    void SetURL(const QString& address);
    QString URL() const { return address_; }
    void SetUnderline(Underline mode);
    void SetAutoSize(bool adjustToFit);
    void SetColours(std::uint32_t link, std::uint32_t visited, std::uint32_t hover);
    // Replaces how every link opens addresses (tests); an empty one restores the desktop's.
    static Opener SetOpener(Opener opener);

    bool IsVisited() const { return visited_; }
    bool IsHovering() const { return hovering_; }
    // Opens the address: marks the link visited, or beeps and shows the reason. Returns 1 on
    // success, 0 on failure.
    int Open();

  signals:
    void clicked();

  protected:
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // A link takes its press: left to the window, a press would start moving it, and a window
    // manager that moves the window takes the release the click needs.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void SetUp();
    void FitToText();
    void SetHovering(bool hovering);
    void ApplyLook();

    std::uint32_t linkColour_ = 0xEE0000;
    std::uint32_t visitedColour_ = 0x8B1A55;
    std::uint32_t hoverColour_ = 0x0000FF;
    bool hovering_ = false;
    bool visited_ = false;
    Underline underline_ = Underline::Hover;
    bool adjustToFit_ = true;
    bool setUp_ = false;
    QString address_;
    KeyboardFocusFrame* focusFrame_;
};

}  // namespace rx::controls
