// The shipped skin's geometry: every window's size, every control's rectangle and how its face is
// drawn. Both the layout files and the pictures are generated from this one description, so a
// face always lies where its control's rectangle says.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace rx::skingen {

// How a control is drawn into the window's pictures.
enum class Look {
    Placed,         // edit, list, slider, label, picture: the control draws itself
    KeyCap,         // keyboard key with its legend
    GKey,           // G key: small corner mark, the window draws "A1".."B5" over it
    TextButton,     // face only; the window draws the caption
    LabelButton,    // face with a caption drawn into the picture
    IconButton,     // face with a glyph
    Indicator,      // lock light: dark, or lit in its "lit" picture
    BankIndicator,  // G-bank light: "A", or "B" in its "lit" picture
    Brand,          // the brand link
    Version,        // version text, never changes
    FlipState,      // flip switch: off, or on in the arrow picture
    TitlePicture,   // the key-assignment dialog's title
    PagePanel,      // the key-assignment dialog's page background
};

enum class Glyph {
    None,
    Close,
    Minimize,
    Help,
    Menu,
    Globe,
    People,
    Chat,
    House,
    Plus,
    Minus,
    Eraser,
    Keyboard,
    ChevronLeft,
    ChevronRight,
    Folder,
};

// Which picture of its window gives the control which face. Named after the surface tuples the
// windows hand their buttons.
enum class FaceSet {
    Standard,   // normal, over, down, normal, disable as selected (keys, profiles, report rates)
    Plain,      // normal, over, down, normal, normal
    Apply,      // disable is the disabled face
    Link,       // disable is the pressed face
    Indicator,  // over is the lit face
    Fixed,      // one face in every picture
    Flip,       // the arrow picture holds the "on" face
    KeySet,     // key-assignment dialog: key pictures
    MacroSet,   // key-assignment dialog: macro pictures
    MacroOnly,  // key-assignment dialog: key pictures, and the second macro set in macro-only mode
    Dialog,     // profile manager and update dialog: one set of pictures
};

struct SkinControl {
    SkinControl(QString key, QRect rect, Look look = Look::Placed, FaceSet faces = FaceSet::Fixed,
                QString text = {}, Glyph glyph = Glyph::None)
        : key(std::move(key)),
          rect(rect),
          look(look),
          faces(faces),
          text(std::move(text)),
          glyph(glyph) {}

    QString key;
    QRect rect;
    Look look;
    FaceSet faces;
    QString text;  // legend or caption drawn into the pictures
    Glyph glyph;
};

struct SkinWindow {
    SkinWindow(QString layoutFile, QString background, QString mask, QSize size, QString title = {})
        : layoutFile(std::move(layoutFile)),
          background(std::move(background)),
          mask(std::move(mask)),
          size(size),
          title(std::move(title)) {}

    QString layoutFile;  // "Main.ini"
    QString background;  // the normal picture, also the window's background
    QString mask;
    QSize size;
    QString title;  // drawn into the header of the dialogs
    std::vector<SkinControl> controls;
    int cornerRadius = 14;
};

// Up and down arrow frames for the two flip arrows, in the arrow picture.
struct ArrowSource {
    QString key;  // "UP_ARROW_LEFT1"
    QRect rect;   // the frame's rectangle; only x and y go into the layout file
    bool up = true;
};

// The lighting panel's card, on which its pictures sit with the card colour as their background.
QRect LightingPanelCard();
QRect KeyboardCase();

// The control with layout key `key`, or null.
const SkinControl* FindControl(const SkinWindow& window, const QString& key);

SkinWindow MainWindow();
SkinWindow CompositeWindow();
SkinWindow ProfileWindow();
SkinWindow UpdateWindow();
std::vector<ArrowSource> ArrowSources();

// The key-assignment dialog's pages.
enum class Page { Key, Macro, Media, Function };

// Legend text for a key from its English name: "Right " dropped, "Num 7" shown as "7".
QString KeyLegend(const QString& englishName);

}  // namespace rx::skingen
