// Control ids of the main window besides the key buttons (model/KeyCatalogue.h). Skins, tests and
// the command table know the controls by these numbers; no other file spells one out.
#pragma once

#include <array>

namespace rx::ui {

inline constexpr int kMainTemplateId = 102;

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
// The colour-pick switch: key clicks select keys for a colour instead of opening the key
// assignment dialog. Not the lighting switch picture (kLightingSwitchId).
inline constexpr int kColourPickSwitchId = 1144;
// The report-rate buttons, slowest first.
inline constexpr std::array<int, 4> kReportRateIds = {1147, 1168, 1169, 1170};
inline constexpr int kMakerLinkId = 1199;
// F1 to F4, and the six keys that take their places in the other flip state.
inline constexpr std::array<int, 4> kFlipKeyIds = {1010, 1011, 1012, 1013};
inline constexpr std::array<int, 6> kFlipSpareIds = {1016, 1017, 1018, 1019, 1020, 1021};

// The lighting panel.
inline constexpr int kLightingSwitchId = 1167;   // the lamp picture that turns lighting edit on
inline constexpr int kProgressPictureId = 1177;  // the busy indicator of Apply
inline constexpr int kModeListId = 1146;
inline constexpr int kBrightnessSliderId = 1178;
inline constexpr int kSpeedSliderId = 1179;
inline constexpr int kReportRateLabelId = 1204;  // the report-rate caption
inline constexpr int kRgbLabelId = 1207;
inline constexpr int kLightingSwitchLabelId = 1171;
inline constexpr int kBrightnessLabelId = 1172;
inline constexpr int kSpeedLabelId = 1166;
inline constexpr int kDirectionLabelId = 1148;
inline constexpr int kFirstDirectionId = 1149;
inline constexpr int kSecondDirectionId = 1150;
inline constexpr int kStillColourLabelId = 1151;
inline constexpr int kStillColourId = 1152;
inline constexpr int kStillMulticolourId = 1175;
inline constexpr int kStillMulticolourLabelId = 1176;
inline constexpr int kFirstColourChoiceId = 1194;  // 1194..1197: red, yellow, green, blue
inline constexpr int kModeColourLabelId = 1154;
inline constexpr int kModeColourId = 1155;
inline constexpr int kModeMulticolourLabelId = 1173;
inline constexpr int kModeMulticolourId = 1156;
inline constexpr int kUserColourLabelId = 1159;
inline constexpr int kSecondColourId = 1160;
inline constexpr int kBaseColourLabelId = 1161;
inline constexpr int kBaseColourId = 1162;
inline constexpr int kToolLabelId = 1163;
inline constexpr int kFirstToolId = 1164;
inline constexpr int kSecondToolId = 1165;
inline constexpr int kUserSetListId = 1198;
inline constexpr int kFirstRgbBoxId = 1208;  // 1208..1210: red, green, blue
inline constexpr int kFirstSwatchId = 1211;  // 1211..1218
inline constexpr int kSiteLinkId = 1219;
inline constexpr int kSocialLink1Id = 1220;
inline constexpr int kSocialLink2Id = 1221;

}  // namespace rx::ui
