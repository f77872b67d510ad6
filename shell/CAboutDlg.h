// The About box: a plain modeless window with the program's description, its rights line, the
// maker's web link and OK. At most one exists at a time; it sets its texts from the language file
// when it opens and again on every language message.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QString>
#include <cstdint>

#include "controls/CHyperLink.h"
#include "controls/ColorStatic.h"

namespace rx::shell {

class CAboutDlg : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 100;
    static constexpr int kLinkControl = 1124;

    // Creates and shows the About box. While one exists nothing happens and the result is 0;
    // 1 when created.
    static int CreateAbout(QWidget* parent);
    // The About box while it exists, else null; the main window forwards the language message
    // to it.
    static CAboutDlg* Instance();
    // Closes the About box when one exists.
    static void CloseAbout();
    // The link line's address: "Link" in section "SCREEN" of the main skin file, or the maker's
    // site when the key is missing.
    static QString LinkAddress();

    ~CAboutDlg() override;

    // OK and Cancel destroy the box and allow the next one.
    void done(int result) override;

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    explicit CAboutDlg(QWidget* parent);
    void OnInitDialog();
    // The language message's handler; `languageIndex` is the message's lParam.
    void OnLanguage(std::int64_t languageIndex);

    controls::ColorStatic description_;
    controls::ColorStatic rights_;
    controls::CHyperLink link_;
    QPushButton ok_;
};

// The About box as the main window reaches it. The composition root hands it down, so that the
// window's parts never reach the process's one box themselves.
class AboutBox {
  public:
    // Opens the box unless one is open.
    virtual void Open(QWidget* parent) = 0;
    // Forwards the language message to the open box.
    virtual void SendLanguage(int languageIndex) = 0;
    // Closes the open box.
    virtual void Close() = 0;

  protected:
    ~AboutBox() = default;
};

// The process's About box, kept by CAboutDlg. For the composition root.
AboutBox& ProcessAboutBox();

}  // namespace rx::shell
