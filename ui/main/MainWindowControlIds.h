// Control ids of the main window besides the key grid (KeyGrid.h) and the lighting panel
// (LightingPanel.h). Skins, tests and the command table know the controls by these numbers.
#pragma once

namespace rx::ui {

inline constexpr int kOkId = 1;
inline constexpr int kCancelId = 2;
inline constexpr int kProfileManagerId = 1005;
inline constexpr int kApplyId = 1006;
inline constexpr int kMacroButtonId = 1007;
inline constexpr int kBrandLinkId = 1121;
inline constexpr int kHelpId = 1122;
inline constexpr int kMinimizeId = 1123;
inline constexpr int kCloseId = 1124;
inline constexpr int kCapsLockId = 1125;
inline constexpr int kNumLockId = 1126;
inline constexpr int kScrollLockId = 1127;
inline constexpr int kBankIndicatorId = 1128;
inline constexpr int kFlipShowId = 1129;
inline constexpr int kFlipFirstId = 1130;
inline constexpr int kFlipSecondId = 1131;
inline constexpr int kVersionId = 1134;
inline constexpr int kFirstProfileButtonId = 1135;  // 1135..1137
inline constexpr int kDefaultId = 1138;
inline constexpr int kMenuButtonId = 1139;
inline constexpr int kSwitchId = 1144;
inline constexpr int kFirstReportRateId = 1147;  // then 1168..1170
inline constexpr int kMakerLinkId = 1199;
inline constexpr int kSiteLinkId = 1219;
inline constexpr int kSocialLink1Id = 1220;
inline constexpr int kSocialLink2Id = 1221;

}  // namespace rx::ui
