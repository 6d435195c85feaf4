// The fixed lines of the chapter-1 select screen and levels 1 to 3. Included
// by game code (GBK) and by tests (UTF-8) alike, so each copy stays internal
// to its file (no inline: the two encodings must never be merged).
#pragma once

namespace dd::t1 {

// Entry n - 1 belongs to level n, here and in the three tables that follow, so a new level needs
// an entry at the same place in each.
constexpr const char* kLevelName[7] = {
    "第一关:初探矩阵",
    "第二关:千万别手欠!",
    "第三关:我的密码!",
    "第四关:两面夹击",
    "第五关:天黑请闭眼",
    "第六关:防不胜防!",
    "第七关:千万别手欠2(boss!)"};
constexpr const char* kLevelCurrent[7] = {
    "第一关:初探矩阵(冒险中)",
    "第二关:千万别手欠!(冒险中)",
    "第三关:我的密码!(冒险中)",
    "第四关:两面夹击(冒险中)",
    "第五关:天黑请闭眼(冒险中)",
    "第六关:防不胜防!(冒险中)",
    "第七关:千万别手欠2(boss挑战中!)"};
constexpr const char* kLevelLocked[7] = {
    "",
    "第二关:暂未解锁",
    "第三关:暂未解锁",
    "第四关:暂未解锁",
    "第五关:暂未解锁",
    "第六关:暂未解锁",
    "第七关:暂未解锁"};
// The first index is the level, the second one of its three ratings: kRating[3][2] is level 4's
// last one, 1.2 and 1.0.
constexpr const char* kRating[7][3] = {
    {"综合难度:1.0 坑人指数:0.5", "综合难度:1.0 坑人指数:0.6", "综合难度:1.0 坑人指数:0.6"},
    {"综合难度:1.1 坑人指数:0.6", "综合难度:1.1 坑人指数:0.7", "综合难度:1.1 坑人指数:0.8"},
    {"综合难度:1.0 坑人指数:0.9", "综合难度:1.0 坑人指数:1.0", "综合难度:1.1 坑人指数:1.0"},
    {"综合难度:1.0 坑人指数:0.9", "综合难度:1.1 坑人指数:1.0", "综合难度:1.2 坑人指数:1.0"},
    {"综合难度:1.1 坑人指数:0.9", "综合难度:1.1 坑人指数:0.9", "综合难度:1.2 坑人指数:1.0"},
    {"综合难度:1.1 坑人指数:1.1", "综合难度:1.2 坑人指数:1.2", "综合难度:1.2 坑人指数:1.2"},
    {"综合难度:????? 坑人指数:?????", "综合难度:????? 坑人指数:?????", "综合难度:????? 坑人指数:?????"}};
// Difficulty 1 is easy in the level code, so a difficulty d has its name at d - 1.
constexpr const char* kDifficultyName[3] = {
    "简单模式",
    "普通模式",
    "困难模式"};
// These are arrays, so sizeof counts bytes and the terminator, and the result depends on the
// encoding: kKeyGlyph takes 3 bytes in GBK and 4 in UTF-8.
constexpr char kAdventure[] = "开始冒险吧!";
constexpr char kChallengeNamed[] = "挑战关卡I:拼手速大战!(敬请期待)";
constexpr char kChallengeHidden[] = "挑战关卡I:暂未制作,敬请期待!";
constexpr char kTipLeave[] = "温馨提示:关卡内按Ctrl+Z可退出关卡,播放剧情时按Ctrl+Z优先跳过剧情!";
// Holds two lines in one string. By its rule, level 2 is chosen with key 5.
constexpr char kTipKeys[] = "如果想游玩关卡,请按下关卡编号+3对应的数字按键\n小贴士:单击按键B即可返回首页!";
constexpr char kNowDifficulty[] = "当前难度:";
constexpr char kCountdown[] = "游戏将在3秒后开始";
constexpr char kCountdownBoss[] = "游戏将在3秒后开始\n提示:如果你的Windows版本在win10以下,全屏游戏体验更佳!";
constexpr char kContinue[] = "按任意键继续游戏";
constexpr char kBackHome[] = "按任意键返回首页";
constexpr char kFailCleared[] = "通关失败";
constexpr char kFailPassed[] = "过关失败";
constexpr char kKeyGlyph[] = "钥";
// level1.cpp carries the same hints, losing text and unlock line as its own literals, so a change
// of wording here does not reach it.
constexpr char kL1HintStart[] = "尝试着使用W,A,S,D控制角色进入大门吧!";
constexpr char kL1HintNoKey[] = "你没有钥匙打不开门,钥匙就在地图的某个角落,加油!";
constexpr char kL1HintRunning[] = "钥匙:我先溜了,再见~~~";
constexpr char kL1HintFled[] = "钥匙:还想抓住我?没门!!!!!";
constexpr char kL1HintCaught[] = "你把钥匙成功制服了,快去开门吧!\n钥匙:嘤嘤嘤,为我花生~";
constexpr char kL1LoseNoKey[] = "你没有带来钥匙,门十分生气, 你还想辩解几句,但门根本不听,把你秒杀了 通关失败";
constexpr char kL1Unlock[] = "恭喜解锁第二关:千万别手欠!";
constexpr char kL2Head[] = "千万别手欠!";
// A different character from the real wall's 墙, though it looks much like it; the player can tell
// the two apart only by looking closely.
constexpr char kFakeWallGlyph[] = "樯";
constexpr char kL2Rule1[] = "任务1:不要向左走!";
constexpr char kL2Rule2[] = "任务2:不要向右走!";
constexpr char kL2Rule3[] = "任务3:不要进门!";
constexpr char kL2Tp[] = "/tp";
constexpr char kL2Kill[] = "/kill";
constexpr char kL2Unlock[] = "已解锁第三关:我的密码!";
// Repeats the text of kL2Unlock inside the story, so both need the same edit if level 3 is
// renamed.
constexpr char kL2HoleWin[] = "你发现墙上有一个洞,你钻了过去,眼前豁然开朗 已解锁第三关:我的密码!";
constexpr char kL2BackHome[] = "按任意键回到首页";
constexpr char kL2WinBackHome[] = "通关成功,按任意键回到首页";
constexpr char kCandyGlyph[] = "糖";
constexpr char kFlowerGlyph[] = "花";
constexpr char kStoneGlyph[] = "石";
constexpr char kMonsterGlyph[] = "怪";
constexpr char kL3DoorSign[] = "请输入3位密码";
constexpr char kL3HintNote[] = "你在起点处发现一张纸条:你只有1次机会输入密码";
constexpr char kL3HintThree[] = "你在地上发现了三朵小花,十分漂亮";
// The number of flowers goes between this and kL3HintCountTail; neither half is a sentence alone.
constexpr char kL3HintCountHead[] = "你在地上发现了";
constexpr char kL3HintCountTail[] = "朵小花,十分漂亮,小花旁边放着一张纸条:一人站杆顶";
constexpr char kL3FailBack[] = "过关失败,按任意键返回主页";
constexpr char kL3AskEasy[] = "请输入密码";
constexpr char kL3AskHard[] = "请输入密码!";
constexpr char kL3Alarm[] = "密码错误!密码错误!";

}  // namespace dd::t1
