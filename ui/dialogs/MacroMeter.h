// The macro memory meter of the macro page: how much of the keyboard's macro space the macros
// take as a send would write them, marked before a send would drop the names or be refused.
#pragma once

#include <QString>
#include <QWidget>

#include "model/MacroBlock.h"

namespace rx::ui {

inline constexpr int kMacroMeterId = 1204;

class MacroMeter : public QWidget {
    Q_OBJECT
  public:
    explicit MacroMeter(QWidget* parent = nullptr);

    void SetUse(const model::MacroSpaceUse& use, int languageIndex);
    const model::MacroSpaceUse& Use() const { return use_; }
    // The short text in the bar and the warning of its state (empty while the macros fit).
    const QString& Caption() const { return caption_; }
    const QString& Warning() const { return warning_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    model::MacroSpaceUse use_;
    QString caption_;
    QString warning_;
};

}  // namespace rx::ui
