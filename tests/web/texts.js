// What the game shows that the browser tests wait for, and the walk through
// level 1 on normal, shared by the tests that play it.
'use strict';

module.exports = {
  START: '1.登录账号',
  REGISTERED: '注册成功！已保存用户数据',
  READ_OK: '玩家数据读取成功!按任意键开始游戏',
  MAIN_MENU: '第一章节:矩阵探秘(冒险中)',
  SELECT: '开始冒险吧!',
  RATING: '综合难度:1.0 坑人指数:0.6',
  HINT_START: '尝试着使用W,A,S,D控制角色进入大门吧!',
  HINT_NO_KEY: '你没有钥匙打不开门,钥匙就在地图的某个角落,加油!',
  UNLOCK: '恭喜解锁第二关:千万别手欠!',
  CLEARED_ONE: '第二章节:暂未解锁(1/7)',
  // From the start down column 1, along row 4, round to the door; thrown
  // back to (7,5); down and left to kick the door.
  TO_DOOR: 'SSSDDDDDSDDSSAAASAAAA',
  KICK: 'SAAAA',
};
