-- The platform database as the client sees it: database ch, the project table with each project's
-- SMS template. The tables are GBK; this file is UTF-8 and says so below, so the server converts it.
-- Project IDs 1001-1010 are the simulator's demo projects; 1009 has an empty template, 1010 two rows.
SET NAMES utf8mb4;

CREATE DATABASE IF NOT EXISTS ch CHARACTER SET gbk COLLATE gbk_chinese_ci;
USE ch;

DROP TABLE IF EXISTS xiangmu_liebiao;
CREATE TABLE xiangmu_liebiao (
  id INT AUTO_INCREMENT PRIMARY KEY,
  xiangmu_id VARCHAR(32) NOT NULL,
  xiangmu_mingcheng VARCHAR(100) NOT NULL DEFAULT '',
  duanxinneirou VARCHAR(500) NOT NULL DEFAULT '',
  KEY (xiangmu_id)
) CHARACTER SET gbk COLLATE gbk_chinese_ci;

INSERT INTO xiangmu_liebiao (xiangmu_id, xiangmu_mingcheng, duanxinneirou) VALUES
  ('1001', '青橙外卖', '【青橙外卖】您的验证码是638214，5分钟内有效，请勿告诉他人。'),
  ('1002', '星河出行', '【星河出行】验证码：90417，用于登录，如非本人操作请忽略。'),
  ('1003', '松果阅读', '【松果阅读】尊敬的用户，您的注册验证码为 552031，10分钟内有效。'),
  ('1004', '云朵网盘', '【云朵网盘】动态码 774120，您正在绑定手机号，请在页面中输入完成验证。'),
  ('1005', '誠信商城', '【誠信商城】您正在修改密码，验证码 318806，切勿泄露给任何人。'),
  ('1006', '蓝鲸视频', '【蓝鲸视频】your code is 402917, valid for 3 minutes.'),
  ('1007', '小麦优选', '【小麦优选】验证码2468，您正在进行身份验证，感谢支持！'),
  ('1008', '山海旅行', '【山海旅行】您的登录验证码为：815533（有效期5分钟）。'),
  ('1009', '空模板项目', ''),
  ('1010', '双行项目', '【双行项目】第一条模板，验证码 111111。'),
  ('1010', '双行项目', '【双行项目】第二条模板，验证码 222222。');
