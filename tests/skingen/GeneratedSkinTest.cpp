// Checks the skin the build generates into the program folder: every key the windows place is
// there with a rectangle inside its window, the key buttons do not overlap, every picture a window
// loads exists and fits, every picture but the masks has its 2x version, and the generator writes
// the same bytes on every run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "model/KeyCatalogue.h"
#include "skin/LayoutFile.h"
#include "skin/ScaledPictureFile.h"

namespace {

namespace fs = std::filesystem;
using rx::skin::kArrowSection;
using rx::skin::kButtonSection;
using rx::skin::kScreenSection;
using rx::skin::LayoutFile;
using rx::skin::LayoutRect;

// The skin as built, not a copy made by the tests, so the build must have filled this folder
// before they run.
const fs::path kSkins = fs::path(RX_DIST_DIR) / "Skins";

// The application is created on the first call and then kept, so calling this again does nothing.
// `argc` and `argv` are static because QCoreApplication refers to them for as long as it lives.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "skingen-tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// Gives UTF-8, used for failure messages and for file names taken from a layout.
std::string Narrow(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

// A file that is missing or cannot be decoded gives a null image of size 0 by 0. The size
// comparisons in the tests then fail by themselves, which is why they do not check for the file
// first.
QImage Load(const fs::path& file) {
    return QImage(QString::fromStdString(file.string()));
}

// QRect counts the last pixel as part of the rectangle: x 10 with width 40 has its right edge at
// 49.
QRect ToQRect(const LayoutRect& r) {
    return QRect(r.x, r.y, r.w, r.h);
}

// Both ends are included: "FUNC_REPORT%1" from 1 to 4 gives four keys.
std::vector<std::u16string> Numbered(const char16_t* format, int first, int last) {
    std::vector<std::u16string> keys;
    for (int i = first; i <= last; ++i) {
        keys.push_back(QString::fromUtf16(format).arg(i).toStdU16String());
    }
    return keys;
}

// The two must be different vectors, as inserting a vector's own range into itself is undefined.
void Append(std::vector<std::u16string>& to, const std::vector<std::u16string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Takes the names from the key catalogue, so a key added there is looked for in the skin without a
// change here. Only the overlap test, which expects 114 names, has to be adjusted.
std::vector<std::u16string> KeyButtonNames() {
    std::vector<std::u16string> keys;
    for (int position = 0; position < rx::model::kKeyButtonCount; ++position) {
        keys.push_back(rx::model::KeyButtonSkinName(position));
    }
    for (int g = 0; g < rx::model::kGButtonCount; ++g) {
        keys.push_back(rx::model::GButtonSkinName(g));
    }
    keys.emplace_back(rx::model::kFnSkinName);
    return keys;
}

// Beyond the key buttons this list is written by hand, so a control newly placed in the main
// window must be added here to be checked. CONTROL_OK and CONTROL_CANCEL are left out because the
// skin gives them the missing marker, which the rectangle test would reject; they have a test of
// their own.
std::vector<std::u16string> MainKeys() {
    std::vector<std::u16string> keys = KeyButtonNames();
    Append(keys, {u"FUNC_PROFILE1", u"FUNC_PROFILE2",    u"FUNC_PROFILE3", u"FUNC_DEFAULT",
                  u"FUNC_SWITCH",   u"FLIP_0",           u"FLIP_1",        u"FLIP_2",
                  u"FUNC_PROFILES", u"FUNC_MACRO",       u"CONTROL_HELP",  u"CONTROL_CLOSE",
                  u"CONTROL_LINK",  u"CONTROL_MINIMIZE", u"CONTROL_MENU",  u"CONTROL2_APPLY",
                  u"KALVER_LINK",   u"LOCK_CAPS",        u"LOCK_NUM",      u"LOCK_SCROLL",
                  u"LOCK_AB",       u"KALVER_VER",       u"COLOR_R",       u"COLOR_G",
                  u"COLOR_B",       u"LEFT_ARROW",       u"RIGHT_ARROW"});
    Append(keys, Numbered(u"FUNC_REPORT%1", 1, 4));
    // The lighting panel, with the direction group's places for modes 1 to 3 and mode 12.
    Append(keys, {u"CONTROL_UsbStatic",    u"CONTROL_RGBStatic",     u"CONTROL_DengStatic",
                  u"CONTROL_DengStaPic",   u"CONTROL_XGcombox",      u"CONTROL_JDTStatic",
                  u"CONTROL_LightStatic",  u"CONTROL_LightSlider",   u"CONTROL_SpeedStatic",
                  u"CONTROL_SpeedSlider",  u"CONTROL_BLFXStatic",    u"CONTROL_BLFXLStaPic",
                  u"CONTROL_BLFXRStaPic",  u"CONTROL_FYYSStatic",    u"CONTROL_FYYSButton",
                  u"CONTROL_FYSJSStaPic",  u"CONTROL_FYSJSStatic",   u"CONTROL_FYCFStatic",
                  u"CONTROL_FYdjcfStatic", u"CONTROL_FYggcfStatc",   u"CONTROL_FYdjcfStaPic",
                  u"CONTROL_FYggcfStaPic", u"CONTROL_HONGPIC",       u"CONTROL_HUANGPIC",
                  u"CONTROL_LVPIC",        u"CONTROL_LANPIC",        u"CONTROL_HXysStatic",
                  u"CONTROL_HXysButton",   u"CONTROL_HXsjsStatic",   u"CONTROL_HXsjsStaPic",
                  u"CONTROL_JTysStatic",   u"CONTROL_JTysButton",    u"CONTROL_USERysStatic",
                  u"CONTROL_USERysButton", u"CONTROL_USERjsStatic",  u"CONTROL_USERjsButton",
                  u"CONTROL_USERgjStatic", u"CONTROL_USERgjStaPic1", u"CONTROL_USERgjStaPic2",
                  u"CONTROL_Network",      u"CONTROL_Facebook",      u"CONTROL_twitter",
                  u"CONTROL_TSysStatic",   u"CONTROL_TSysButton",    u"CONTROL_TSsjsStatic",
                  u"CONTROL_TSsjsStaPic",  u"CONTROL_CDysStatic",    u"CONTROL_CDysButton",
                  u"CONTROL_CDsjsStatic",  u"CONTROL_CDsjsStaPic",   u"CONTROL_umCombo",
                  u"CONTROL_BLFXStatic2",  u"CONTROL_BLFXLStaPic2",  u"CONTROL_BLFXRStaPic2",
                  u"CONTROL_BLFXStatic3",  u"CONTROL_BLFXLStaPic3",  u"CONTROL_BLFXRStaPic3"});
    Append(keys, Numbered(u"CONTROL_Color%1", 1, 8));
    return keys;
}

// One window and what its layout must provide. The pictures are compared with the size of the
// whole window, so a bitmap made for a single control does not belong in this list.
struct WindowCase {
    const char* layout;
    std::vector<std::u16string> keys;  // section BUTTONINFO
    std::vector<std::string> pictures;
};

// Several tests run over this table, so a window added here is checked for its rectangles,
// pictures, mask and 2x files at once. The background and the mask need no entry of their own,
// because the tests take their names from the layout's screen section.
std::vector<WindowCase> Windows() {
    std::vector<std::string> mainPictures = {"main_normal.jpg",  "main_over.jpg", "main_down.jpg",
                                             "main_disable.jpg", "Arrow.jpg",     "main_color0.jpg",
                                             "main_color1.jpg"};
    return {
        {"Main.ini", MainKeys(), mainPictures},
        {"Composite.ini",
         {u"CONTROL_MASK",
          u"CONTROL_TITLE",
          u"CONTROL_OSK",
          u"CONTROL_CLEAR",
          u"CONTROL_MEDIA",
          u"CONTROL_MACRO",
          u"CONTROL_KEY",
          u"CONTROL_FUNCTION",
          u"CONTROL_OK",
          u"CONTROL_CANCEL",
          u"FUNC_MACRO_DELETE",
          u"FUNC_MACRO_ADD",
          u"FUNC_MACRO_UP_TOP",
          u"FUNC_MACRO_UP",
          u"FUNC_MACRO_DOWN",
          u"FUNC_MACRO_DOWN_BOTTOM",
          u"FUNC_MACRO_DELETE2",
          u"FUNC_MACRO_CLEAR",
          u"FUNC_MACRO_RECORD",
          u"FUNC_MACRO_RECORD_DELAY",
          u"FUNC_MACRO_LIST2",
          u"FUNC_MACRO_CYCLES",
          u"FUNC_MACRO_CYCLES_PROMPT",
          u"TISHI_SINGLE_STATIC",
          u"MARCO_NAME_SETTING",
          u"KEY_SETTING",
          u"MEDIA_SETTING_TISHI",
          u"FUNCTION_KEY_SETTING_TISHI",
          u"FUNC_MACRO_RECORD_DELAY2",
          u"FUNC_KEY_INPUT",
          u"FUNC_MEDIA_SELECT",
          u"FUNC_MACRO_LIST",
          u"FUNC_FUNCTION_SELECT",
          u"FUNC_KEY_RADIO_KB",
          u"FUNC_KEY_RADIO_KB_STATIC",
          u"FUNC_KEY_RADIO_MOU",
          u"FUNC_KEY_RADIO_MOU_STATIC"},
         {"key_normal.jpg", "key_over.jpg", "key_down.jpg", "macro_normal.jpg", "macro_over.jpg",
          "macro_down.jpg", "macro_disable.jpg", "macro2_normal.jpg", "macro2_over.jpg",
          "macro2_down.jpg", "macro2_disable.jpg", "media_normal.jpg", "media_over.jpg",
          "media_down.jpg", "function_normal.jpg", "function_over.jpg", "function_down.jpg"}},
        {"Profile.ini",
         {u"CONTROL_OK", u"CONTROL_CANCEL", u"FUNC_ADD", u"FUNC_LOAD", u"FUNC_DELETE",
          u"CONTROL2_APPLY", u"PROGRAM_LIST"},
         {"Profile_normal.jpg", "Profile_over.jpg", "Profile_down.jpg"}},
        {"UpdateDlg.ini",
         {u"CONTROL_UPStatic", u"CONTROL_UPCombox", u"CONTROL_CUPButton", u"CONTROL_UPButton",
          u"CONTROL_OPENButton", u"CONTROL_BACKUPButton"},
         {"update_normal.jpg", "update_over.jpg"}},
    };
}

// The window's size is its background picture's size.
QSize WindowSize(const LayoutFile& layout) {
    // If the layout or the picture is missing, the size comes out empty instead of raising an
    // error, so callers have to notice that themselves.
    return Load(kSkins / layout.String(kScreenSection, u"Main", u"")).size();
}

class GeneratedSkinTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { EnsureApplication(); }
};

TEST_F(GeneratedSkinTest, EveryKeyHasARectangleInsideItsWindow) {
    for (const WindowCase& window : Windows()) {
        SCOPED_TRACE(window.layout);
        const LayoutFile layout = LayoutFile::Load(kSkins / window.layout);
        const QRect client(QPoint(0, 0), WindowSize(layout));
        // Stops here if the background did not load, since otherwise each key of the window would
        // be reported as lying outside.
        ASSERT_FALSE(client.isEmpty());
        for (const std::u16string& key : window.keys) {
            const LayoutRect rect = layout.Rect(kButtonSection, key);
            // Not the missing marker, and a face cut one pixel up and left still lies inside.
            EXPECT_FALSE(rect.IsMissingMarker()) << Narrow(key);
            // Only the left and top edges move, so x and y must be at least 1, while x plus width
            // may reach the window's full width. A rectangle starting at x 0 would become -1 and
            // fail.
            EXPECT_TRUE(client.contains(ToQRect(rect).adjusted(-1, -1, 0, 0)))
                << Narrow(key) << " " << rect.x << "," << rect.y << "," << rect.w << "," << rect.h;
        }
    }
}

TEST_F(GeneratedSkinTest, MainWindowHidesTheTemplatesOkAndCancelAndNamesItsLink) {
    const LayoutFile layout = LayoutFile::Load(kSkins / "Main.ini");
    // Given on purpose as the marker, so that the window does not show them.
    for (const std::u16string key : {u"CONTROL_OK", u"CONTROL_CANCEL"}) {
        // An absent key also reads as the marker, so the rectangle alone would not show that the
        // key was written. Asking for its text with a default of its own tells the two apart.
        EXPECT_NE(layout.String(kButtonSection, key, u"absent"), u"absent") << Narrow(key);
        EXPECT_TRUE(layout.Rect(kButtonSection, key).IsMissingMarker()) << Narrow(key);
    }
    EXPECT_TRUE(layout.String(kScreenSection, u"Link", u"").starts_with(u"https://"));
}

TEST_F(GeneratedSkinTest, MainWindowFitsASmallLaptopScreen) {
    const QSize size = WindowSize(LayoutFile::Load(kSkins / "Main.ini"));
    EXPECT_LE(size.width(), 1366);
    EXPECT_LE(size.height(), 728);  // 768 less a task bar
}

TEST_F(GeneratedSkinTest, KeyButtonsDoNotOverlap) {
    const LayoutFile layout = LayoutFile::Load(kSkins / "Main.ini");
    const std::vector<std::u16string> keys = KeyButtonNames();
    // Checked first so that a shortened list cannot pass the overlap test just by having fewer
    // pairs.
    ASSERT_EQ(keys.size(), 114u);
    std::vector<QRect> rects;
    for (const std::u16string& key : keys) {
        rects.push_back(ToQRect(layout.Rect(kButtonSection, key)));
    }
    for (size_t i = 0; i < rects.size(); ++i) {
        // Starting at `i + 1` takes each pair once and never compares a button with itself.
        for (size_t j = i + 1; j < rects.size(); ++j) {
            // Buttons that only touch do not count as overlapping: one at x 10 with width 40 ends
            // at 49, and its neighbour may start at 50. Two keys missing from the layout would
            // both read as the marker rectangle and be reported here as overlapping.
            EXPECT_FALSE(rects[i].intersects(rects[j]))
                << Narrow(keys[i]) << " overlaps " << Narrow(keys[j]);
        }
    }
}

TEST_F(GeneratedSkinTest, ArrowFramesLieInsideTheArrowPicture) {
    const LayoutFile layout = LayoutFile::Load(kSkins / "Main.ini");
    const QRect picture = Load(kSkins / "Arrow.jpg").rect();
    // `arrow` names the control in the button section, and `side` is the ending of its two frame
    // keys in the arrow section, as in UP_ARROW_LEFT1.
    const struct {
        const char16_t* arrow;
        const char16_t* side;
    } arrows[] = {{u"LEFT_ARROW", u"LEFT1"}, {u"RIGHT_ARROW", u"RIGHT1"}};
    for (const auto& a : arrows) {
        const LayoutRect control = layout.Rect(kButtonSection, a.arrow);
        for (const std::u16string word : {u"UP_ARROW_", u"DOWN_ARROW_"}) {
            const std::u16string key = word + a.side;
            const LayoutRect source = layout.Rect(kArrowSection, key);
            EXPECT_FALSE(source.IsMissingMarker()) << Narrow(key);
            // Only the frame's position comes from the arrow section; its size is that of the
            // control it is drawn on. As with the key faces, the cut starts one pixel up and left,
            // so a frame at x 0 would fall outside the picture.
            EXPECT_TRUE(picture.contains(QRect(source.x - 1, source.y - 1, control.w, control.h)))
                << Narrow(key);
        }
    }
}

TEST_F(GeneratedSkinTest, EveryWindowPictureExistsAtTheWindowsSize) {
    for (const WindowCase& window : Windows()) {
        SCOPED_TRACE(window.layout);
        const LayoutFile layout = LayoutFile::Load(kSkins / window.layout);
        const QSize size = WindowSize(layout);
        for (const std::string& name : window.pictures) {
            // A picture that is missing fails here as well, because its size is then 0 by 0.
            EXPECT_EQ(Load(kSkins / name).size(), size) << name;
        }
        const QImage mask = Load(kSkins / layout.String(kScreenSection, u"Mask", u""));
        // The pixels read below are placed by the window's size, so a mask of another size must
        // end the test before they are read.
        ASSERT_EQ(mask.size(), size);
        // Pure white outside the rounded outline, the window itself inside.
        EXPECT_EQ(mask.pixel(0, 0), qRgb(255, 255, 255));
        EXPECT_EQ(mask.pixel(size.width() - 1, size.height() - 1), qRgb(255, 255, 255));
        // The middle of the top edge must belong to the window, so a mask that leaves out a whole
        // white border would fail.
        EXPECT_NE(mask.pixel(size.width() / 2, 0), qRgb(255, 255, 255));
        EXPECT_NE(mask.pixel(size.width() / 2, size.height() / 2), qRgb(255, 255, 255));
    }
}

TEST_F(GeneratedSkinTest, LightingPanelBitmapsExistAtTheirControlsSize) {
    const LayoutFile layout = LayoutFile::Load(kSkins / "Main.ini");
    // A key missing from the layout gives 1 by 1 here, which no longer matches the bitmap and so
    // shows up as a wrong size.
    const auto sizeOf = [&layout](const char16_t* key) {
        const LayoutRect r = layout.Rect(kButtonSection, key);
        return QSize(r.w, r.h);
    };
    // The files of one group are compared with a single control that stands for the group: the
    // eight from hong.bmp to lanok.bmp are all measured against CONTROL_HONGPIC.
    const struct {
        std::vector<std::string> files;
        const char16_t* control;
    } groups[] = {
        {{"dengup.bmp", "dengdown.bmp"}, u"CONTROL_DengStaPic"},
        {{"leftup.bmp", "leftdown.bmp", "rightup.bmp", "rightdown.bmp", "upup.bmp", "updown.bmp",
          "downdown.bmp", "downup.bmp", "julong.bmp", "julongdown.bmp", "kuosan.bmp",
          "kuosandown.bmp"},
         u"CONTROL_BLFXLStaPic"},
        {{"hong.bmp", "hongok.bmp", "huang.bmp", "huangok.bmp", "lv.bmp", "lvok.bmp", "lan.bmp",
          "lanok.bmp"},
         u"CONTROL_HONGPIC"},
        {{"sjsup.bmp", "sjsdown.bmp"}, u"CONTROL_HXsjsStaPic"},
        {{"user1up.bmp", "user1down.bmp", "user2up.bmp", "user2down.bmp"},
         u"CONTROL_USERgjStaPic1"},
    };
    for (const auto& group : groups) {
        for (const std::string& file : group.files) {
            EXPECT_EQ(Load(kSkins / file).size(), sizeOf(group.control)) << file;
        }
    }
    // Both ends of a series are included, so the three rows stand for 10, 26 and 8 files, 44 in
    // all.
    const struct {
        const char* format;
        int first;
        int last;
        const char16_t* control;
    } series[] = {{"jdt%1.bmp", 1, 10, u"CONTROL_JDTStatic"},
                  {"%1.bmp", 0, 25, u"CONTROL_LightSlider"},
                  {"Color%1.bmp", 1, 8, u"CONTROL_Color1"}};
    for (const auto& s : series) {
        for (int i = s.first; i <= s.last; ++i) {
            const std::string file = QString(s.format).arg(i).toStdString();
            EXPECT_EQ(Load(kSkins / file).size(), sizeOf(s.control)) << file;
        }
    }
}

TEST_F(GeneratedSkinTest, EveryPictureButTheMasksHasA2xVersionOfTwiceItsSize) {
    // The mask names are gathered from all layouts before the folder is read, because the files
    // come in no fixed order and each has to be recognised as a mask or not when its turn comes.
    std::vector<std::string> masks;
    for (const WindowCase& window : Windows()) {
        const LayoutFile layout = LayoutFile::Load(kSkins / window.layout);
        masks.push_back(Narrow(layout.String(kScreenSection, u"Mask", u"")));
    }
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(kSkins)) {
        const fs::path file = entry.path();
        const std::string name = file.filename().string();
        const bool picture = file.extension() == ".jpg" || file.extension() == ".bmp";
        // The 2x files are skipped as starting points; otherwise each would be expected to have a
        // 2x version of its own.
        if (!picture || name.find("@2x") != std::string::npos) {
            continue;
        }
        const fs::path dense = rx::skin::ScaledPictureFile(file, rx::skin::kDenseScale);
        if (std::find(masks.begin(), masks.end(), name) != masks.end()) {
            // The window's shape is set in window coordinates: a 2x mask would never be read.
            EXPECT_FALSE(fs::exists(dense)) << name;
            continue;
        }
        // Counted because a loop over an empty folder would pass without having checked anything.
        ++pictures;
        // The sizes from the files' headers, without decoding them.
        const QSize one = QImageReader(QString::fromStdString(file.string())).size();
        const QSize two = QImageReader(QString::fromStdString(dense.string())).size();
        // Checked before the comparison, so that a picture whose header cannot be read is reported
        // as that and not as a wrong 2x size.
        ASSERT_TRUE(one.isValid()) << name;
        EXPECT_EQ(two, one * 2) << dense.filename().string();
    }
    // Every state picture of the four windows and every lighting panel bitmap.
    EXPECT_GE(pictures, 100);
}

// Runs the generator into `dir` and returns the files it wrote, by name.
std::map<std::string, QByteArray> Generate(const QString& dir) {
    QProcess generator;
    generator.start(SKINGEN_EXE, {dir, SKIN_FONT, SKIN_FONT_BOLD});
    // Waits without a time limit. The result is also false when the program could not be started.
    EXPECT_TRUE(generator.waitForFinished(-1));
    EXPECT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    std::map<std::string, QByteArray> files;
    for (const auto& entry : fs::directory_iterator(dir.toStdString())) {
        QFile file(QString::fromStdString(entry.path().string()));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // Keyed by name because a folder is listed in no fixed order; two runs can then be
        // compared as whole maps.
        files[entry.path().filename().string()] = file.readAll();
    }
    return files;
}

TEST_F(GeneratedSkinTest, EveryRunWritesTheSameBytesAsTheShippedSkin) {
    // The two runs write to different folders, so a path that found its way into a file would make
    // them differ. Both folders are removed when the test ends.
    QTemporaryDir first;
    QTemporaryDir second;
    const auto one = Generate(first.path());
    const auto two = Generate(second.path());
    // Two empty results would be equal as well, so the number of files is checked before the
    // comparison.
    ASSERT_GT(one.size(), 100u);
    EXPECT_TRUE(one == two);
    // Goes by the files the generator wrote: each must be in the shipped skin with the same bytes.
    // Other files in that folder are not looked at.
    for (const auto& [name, bytes] : one) {
        QFile shipped(QString::fromStdString((kSkins / name).string()));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(shipped.readAll() == bytes) << name;
    }
}

}  // namespace
