// Where the key assignment dialog opens beside its key.
#include <gtest/gtest.h>

#include "ui/dialogs/DialogPlacement.h"

using rx::ui::PlaceBesideKey;

TEST(DialogPlacement, BesideTheKeyWhereThereIsRoomAndAlwaysOnScreen) {
    const QRect screen(0, 0, 1366, 768);
    const QSize dialog(520, 470);
    struct Case {
        const char* name;
        QRect key;
        bool centred;
        QPoint at;
    };
    // The dialog starts at the key's right and bottom edges, 100 + 40 = 140, if it fits. Otherwise
    // it ends at the key's left or top edge: 1300 - 520 = 780 and 700 - 470 = 230. Centred, it
    // sits at (1366 - 520) / 2 = 423. In the last case neither below nor above fits, so y is held
    // at 768 - 470 = 298.
    const std::vector<Case> cases = {
        {"right and below", {100, 100, 40, 40}, false, {140, 140}},
        {"right and above at the bottom edge", {100, 700, 40, 40}, false, {140, 230}},
        {"left at the right edge", {1300, 100, 40, 40}, false, {780, 140}},
        {"left and above in the corner", {1300, 700, 40, 40}, false, {780, 230}},
        {"centred for the macro form", {10, 10, 40, 40}, true, {423, 149}},
        {"no side fits: kept on screen", {600, 300, 100, 100}, false, {700, 298}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlaceBesideKey(screen, c.key, dialog, c.centred), c.at) << c.name;
    }
    // A screen that is not at the origin.
    EXPECT_EQ(PlaceBesideKey(QRect(1366, 0, 1366, 768), QRect(1466, 100, 40, 40), dialog, false),
              QPoint(1506, 140));
}

// Where the key's place is unknown: centred on the main window, kept on the screen.
TEST(DialogPlacement, CentredOnTheMainWindowAndKeptOnScreen) {
    using rx::ui::CentreOnOwner;
    const QRect screen(0, 0, 1366, 768);
    const QSize dialog(520, 470);
    struct Case {
        const char* name;
        QRect owner;
        QPoint at;
    };
    // The first case gives x = 100 + (1000 - 520) / 2 = 340. In the second, 1240 is pulled back to
    // 1366 - 520 = 846; in the third, y = -335 becomes 0.
    const std::vector<Case> cases = {
        {"in the middle", {100, 50, 1000, 600}, {340, 115}},
        {"main window partly off to the right", {1000, 100, 1000, 600}, {846, 165}},
        {"main window above the top", {0, -400, 800, 600}, {140, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CentreOnOwner(screen, c.owner, dialog), c.at) << c.name;
    }
}
