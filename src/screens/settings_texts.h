// The fixed lines of the settings console and its message box. Included by
// game code (GBK) and by tests (UTF-8) alike, so each copy stays internal to
// its file (no inline: the two encodings must never be merged).
#pragma once

namespace dd::tset {

constexpr char kPage1[] = "控制台(第1页)";
constexpr char kEasy[] = "1.简单模式";
constexpr char kNormal[] = "2.普通模式";
constexpr char kHard[] = "3.困难模式";
constexpr char kChosen[] = "(已选择)";
constexpr char kNightmare[] = "4.噩梦模式(未开发)";
constexpr char kPickDifficulty[] = "按下对应数字调整难度\n";
constexpr char kReloadTip[] = "温馨提示:如果想重新输入存档码,请按下字符T\n";
constexpr char kPage1Keys[] = "D->下一页\n单击B返回首页";
constexpr char kPage2[] = "控制台(第2页)";
constexpr char kStoryTitle[] = "游戏剧情设置:剧情显示调节(0/1)";
constexpr char kStoryShown[] = "目前状态:显示剧情";
constexpr char kStoryHidden[] = "目前状态:不显示剧情";
constexpr char kNamesTitle[] = "游戏设置:关卡名显示调节(y/n)";
constexpr char kNamesCleared[] = "目前状态:只显示已通过的关卡";
constexpr char kNamesAll[] = "目前状态:显示所有关卡";
constexpr char kPage2Keys[] = "A<-上一页\n单击B返回首页";
constexpr char kBoxText[] = "该功能暂未实现,敬请期待!";
constexpr char kBoxCaption[] = "敬请期待";

}  // namespace dd::tset
