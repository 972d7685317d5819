/*
 * Checks the shared PictureLibrary against name sets typed here. The champion, component and
 * completed-item lists must match these sets exactly. Each picture must come back at its expected
 * square size, and a portrait's bytes must start like a PNG file. The other tests pin down that
 * "EmptyPicture" is held as zero bytes, that unknown names and "" are not held while looking one
 * up gives empty bytes, and that two lookups of one name return the same data pointer.
 */
#include <gtest/gtest.h>

#include <set>

#include "guide/picture_library.h"

using namespace common;

namespace {

using guide::PictureLibrary;

const std::set<std::string> kChampions = {
    "剑姬", "日女", "慎", "薇恩", "皮城执法官", "刀妹", "艾克", "锤石", "机器人", "卢锡安", "兰博", "维克托",
    "魔腾", "安妮", "皇子", "赵信", "洛", "皮城女警", "泰坦", "寒冰", "纳尔", "烬", "提莫", "猴子", "璐璐",
    "铁男", "卡尔玛", "泽拉斯", "大嘴", "巴德", "蛇女", "逆羽", "佐伊", "狐狸", "妮寇", "辛德拉", "索拉卡",
    "风女", "小丑", "小鱼人", "亚索", "劫", "剑圣", "锐雯", "厄加特", "石头人", "炸弹人", "伊泽瑞尔", "金克丝",
    "龙王", "船长", "杰斯", "诺手", "波比", "卡牌大师", "俄洛伊", "男枪"};

const std::set<std::string> kComponents = {"拳套", "暴风大剑", "反曲之弓", "无用大棒", "女神之泪",
                                          "巨人腰带", "锁子甲", "负极斗篷", "金铲铲"};

const std::set<std::string> kCompletedItems = {
    "守护天使", "无尽之刃", "最后的轻语", "饮血剑", "疾射火炮", "鬼索的狂暴之刃", "水银", "破败王者之刃",
    "窃贼手套", "棘刺背心", "离子火花", "蓝霸符", "灭世者的死亡之帽", "狂徒铠甲", "兹若特传送门", "泰坦的坚决",
    "巨龙之爪", "莫雷洛秘典", "圣盾使的胸甲", "红霸符", "巨人杀手", "卢安娜的飓风", "伏击之爪", "朔极之矛",
    "钢铁烈阳之匣", "冰霜之心", "静止法衣"};

TEST(PictureLibrary, HoldsEveryNamedPictureAsAPngOfItsSize) {
  const auto& lib = PictureLibrary::instance();
  EXPECT_EQ(std::set<std::string>(lib.champions().begin(), lib.champions().end()), kChampions);
  EXPECT_EQ(std::set<std::string>(lib.components().begin(), lib.components().end()), kComponents);
  EXPECT_EQ(std::set<std::string>(lib.completed_items().begin(), lib.completed_items().end()), kCompletedItems);
  auto size_of = [&](const std::string& name) {
    auto image = lib.image(name);
    return std::pair(image->width, image->height);
  };
  for (const auto& name : kChampions) EXPECT_EQ(size_of(name), std::pair(120, 120)) << name;
  std::set<std::string> items = kComponents;
  items.insert(kCompletedItems.begin(), kCompletedItems.end());
  for (const auto& name : items) {
    // Most items are 64 pixels square. 蓝霸符 is 128, and 棘刺背心 and 泰坦的坚决 are 59, so each exception is
    // named and any other size fails.
    const int side = name == "蓝霸符" ? 128 : name == "棘刺背心" || name == "泰坦的坚决" ? 59 : 64;
    EXPECT_EQ(size_of(name), std::pair(side, side)) << name;
  }
  EXPECT_EQ(size_of("PlusSign"), std::pair(650, 650));
  const PictureBytes portrait = lib.lookup("剑姬");
  // A PNG file begins with one non-text byte followed by the letters "PNG", so bytes 1 to 3 are
  // compared.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(portrait.data()) + 1, 3), "PNG");
}

TEST(PictureLibrary, EmptyPictureIsZeroBytesAndUnknownNamesAreNotHeld) {
  const auto& lib = PictureLibrary::instance();
  ASSERT_TRUE(lib.find("EmptyPicture"));
  EXPECT_TRUE(lib.find("EmptyPicture")->empty());
  EXPECT_FALSE(lib.find("光辉"));
  EXPECT_FALSE(lib.contains(""));
  EXPECT_TRUE(lib.lookup("大眼睛").empty());  // clears a box rather than failing
}

TEST(PictureLibrary, OneNameIsOnePicture) {
  const auto& lib = PictureLibrary::instance();
  // Equal data() pointers show that both lookups share one stored picture rather than each holding
  // a separate buffer.
  EXPECT_EQ(lib.lookup("皇子").data(), lib.lookup("皇子").data());
  EXPECT_NE(lib.lookup("皇子"), lib.lookup("洛"));
}

}  // namespace
