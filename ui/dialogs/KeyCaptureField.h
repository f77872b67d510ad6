// The key name field of the single-key page. It listens for a key only when asked to: a click on
// it, or Enter or Space while it has the keyboard focus. While the dialog listens, the field shows
// so, with a prompt in place of the key name and a highlighted frame.
#pragma once

#include <QLineEdit>

namespace rx::ui {

class KeyCaptureField : public QLineEdit {
    Q_OBJECT
  public:
    explicit KeyCaptureField(QWidget* parent);

    // Shows the listening state with `prompt` (also the accessible description), or the key name
    // again.
    void ShowListening(bool listening, const QString& prompt = {});
    bool ShowsListening() const { return listening_; }

  signals:
    void listenRequested();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void AnnounceDescription(const QString& description);

    bool listening_ = false;
    QString keyName_;
};

}  // namespace rx::ui
