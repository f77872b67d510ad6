// skinshot [skin folder] [output folder]: renders each skinned window with its image buttons in
// the normal, hover and pressed states to <window>_<state>.png, cut to the window's shape.
// Without a usable skin folder (no Main.ini) it writes a small stand-in skin into
// <output folder>/fixture-skin and renders that.
#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/CBaseDialog.h"
#include "controls/CPngButton.h"
#include "skin/qt/Placement.h"
#include "tools/skinshot/FixtureSkin.h"

namespace {

using rx::controls::CBaseDialog;
using rx::controls::CPngButton;

struct SkinWindow {
    const char* name;
    const char* layout;
    // Normal, over, down and disable pictures.
    std::array<const char16_t*, 4> pictures;
};

// Where a window has no picture of its own for a state, another one is repeated: Composite uses
// its normal picture as the disabled one, and the update dialog uses its over picture for down and
// disabled too.
const SkinWindow kWindows[] = {
    {"main",
     "Main.ini",
     {u"main_normal.jpg", u"main_over.jpg", u"main_down.jpg", u"main_disable.jpg"}},
    {"composite",
     "Composite.ini",
     {u"key_normal.jpg", u"key_over.jpg", u"key_down.jpg", u"key_normal.jpg"}},
    {"profile",
     "Profile.ini",
     {u"Profile_normal.jpg", u"Profile_over.jpg", u"Profile_down.jpg", u"Profile_down.jpg"}},
    {"update",
     "UpdateDlg.ini",
     {u"update_normal.jpg", u"update_over.jpg", u"update_over.jpg", u"update_over.jpg"}},
};

// The keys of section BUTTONINFO, in file order.
std::vector<std::u16string> ButtonKeys(const std::filesystem::path& layout) {
    std::vector<std::u16string> keys;
    QFile file(QString::fromStdString(layout.string()));
    // An unreadable layout gives an empty list, so its window is then shot without buttons.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return keys;
    }
    QTextStream in(&file);
    bool inButtons = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Takes the text between the opening bracket and the last closing one. In "[BUTTONINFO]"
        // the closing bracket is at index 11, so mid(1, 10) is the name. Spaces around it and its
        // case do not matter, and any other header ends the section.
        if (line.startsWith(QLatin1Char('[')) && line.contains(QLatin1Char(']'))) {
            inButtons = line.mid(1, line.lastIndexOf(QLatin1Char(']')) - 1)
                            .trimmed()
                            .compare(QStringLiteral("BUTTONINFO"), Qt::CaseInsensitive) == 0;
        } else if (inButtons && line.contains(QLatin1Char('=')) &&
                   !line.startsWith(QLatin1Char(';'))) {
            // Only the key is kept: "KEY_01E=40,60,40,40" gives "KEY_01E". Lines starting with a
            // semicolon are comments and never get here.
            keys.push_back(line.left(line.indexOf(QLatin1Char('='))).trimmed().toStdU16String());
        }
    }
    return keys;
}

QImage Shot(CBaseDialog& dialog) {
    QImage image(dialog.size(), QImage::Format_ARGB32);
    // Pixels outside the window's shape are not painted, so they stay transparent in the PNG.
    image.fill(Qt::transparent);
    // An empty mask means that no shape is set; the whole rectangle is drawn then.
    const QRegion shape = dialog.mask().isEmpty() ? QRegion(dialog.rect()) : dialog.mask();
    dialog.render(&image, QPoint(), shape);
    return image;
}

int RenderWindow(const SkinWindow& window, const std::filesystem::path& skin,
                 const std::filesystem::path& out) {
    CBaseDialog dialog(0, nullptr, skin / window.layout, skin);
    // A window whose skin does not apply gets no pictures. Its 0 makes the exit code 1, but the
    // other windows are still rendered.
    if (dialog.ApplySkin() != 1) {
        std::fprintf(stderr, "%s: background or mask missing\n", window.layout);
        return 0;
    }
    std::vector<rx::skin::StateSurface> surfaces;
    for (const char16_t* picture : window.pictures) {
        surfaces.push_back(dialog.LoadStateSurface(picture));
    }
    // Holds addresses of vector elements, so the vector must be complete by now: a later push_back
    // could move them. The normal surface appears again in fourth place, and the disable picture
    // goes into the fifth.
    const rx::skin::SurfaceTuple tuple = {&surfaces[0], &surfaces[1], &surfaces[2], &surfaces[0],
                                          &surfaces[3]};
    // Declared after the dialog, so the buttons are destroyed first and leave their parent. In the
    // other order the dialog would delete its children and the unique_ptrs would delete them
    // again.
    std::vector<std::unique_ptr<CPngButton>> buttons;
    for (const std::u16string& key : ButtonKeys(skin / window.layout)) {
        auto button = std::make_unique<CPngButton>(&dialog);
        // A button at the missing marker is shot as the layout leaves it: disabled.
        static_cast<void>(rx::skin::PlaceImageButton(*button, dialog.Layout(),
                                                     rx::skin::kButtonSection, key, tuple));
        buttons.push_back(std::move(button));
    }
    const auto save = [&](const char* state) {
        const std::filesystem::path file = out / (std::string(window.name) + "_" + state + ".png");
        return Shot(dialog).save(QString::fromStdString(file.string())) ? 1 : 0;
    };
    // The three shots build on one another and cannot change places: this one needs untouched
    // buttons, the next follows the enter events, and the last adds the down state without taking
    // the hover back.
    int ok = save("normal");
    for (auto& button : buttons) {
        // sendEvent delivers the event before it returns, so no event loop has to run between here
        // and the shot. Every button gets one, which a real pointer could not do at the same time.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(button.get(), &enter);
    }
    // save gives 1 or 0, so &= keeps a failure without skipping the later shots.
    ok &= save("hover");
    for (auto& button : buttons) {
        button->setDown(true);
    }
    ok &= save("pressed");
    std::printf("%s: %zu buttons\n", window.layout, buttons.size());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform plugin when it is constructed. The
    // offscreen plugin needs no display; a platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    std::filesystem::path skin = argc > 1 ? argv[1] : std::filesystem::path(RX_DIST_DIR) / "Skins";
    const std::filesystem::path out = argc > 2 ? argv[2] : std::filesystem::path("skinshots");
    std::error_code error;
    std::filesystem::create_directories(out, error);
    // Main.ini alone decides: a folder that has it is used even if other files are missing, and
    // those windows then fail one by one.
    if (!std::filesystem::exists(skin / "Main.ini")) {
        skin = out / "fixture-skin";
        std::printf("no skin folder with Main.ini; rendering the stand-in skin in %s\n",
                    skin.string().c_str());
        if (rx::tools::WriteFixtureSkin(skin) != 1) {
            return 1;
        }
    }
    // A skin without a picture must not end the review run silently.
    CBaseDialog::SetExitHandler([](int) {});
    int ok = 1;
    for (const SkinWindow& window : kWindows) {
        // RenderWindow runs for every window even after one has failed. A single 0 turns ok to 0,
        // which becomes exit code 1.
        ok &= RenderWindow(window, skin, out);
    }
    return ok == 1 ? 0 : 1;
}
