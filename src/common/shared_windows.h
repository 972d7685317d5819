#pragma once
// The window facts that more than one subsystem writes: subsystems meet only through windows, so
// the names and places they meet at are kept here, once.
namespace shared {

// The start window; the panels and the lineup windows are loaded with it as their owner.
inline constexpr const char* kMainBar = "MainBar";

// The bar's PanelToggle place of the LineupCatalogue: the shell resets the pair, the catalogue
// pages show and hide it.
inline constexpr const char* kOpenCatalogueButton = "按钮EX1";   // "查看阵容"
inline constexpr const char* kCloseCatalogueButton = "按钮EX2";  // "关闭阵容查看"

// The screen place at the top right where the LineupPages and the FeedbackWindow stand.
inline constexpr int kRightSideX = 1423, kRightSideY = 0;

}  // namespace shared
