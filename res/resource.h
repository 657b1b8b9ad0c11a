#pragma once

// Every skin window (IDW_), control (IDC_) and resource number of the client.
// One line an id: "#define NAME NUMBER". The skin files name their windows
// and controls by these names.

// Program icon and caption
#define IDR_MAINFRAME 128

// Main window
#define IDW_MAIN 1000
#define IDC_BTN_MIN 1001
#define IDC_CHK_MAX 1002
#define IDC_BTN_CLOSE 1003
#define IDC_BTN_SETTING 1004
#define IDC_RAD_MENU_USER 1005
#define IDC_RAD_MENU_HETONG 1006
#define IDC_RAD_MENU_XIELIAO 1007
#define IDC_RAD_MENU_RENWUDAN 1008
#define IDC_RAD_MENU_QUORLEN 1009
#define IDC_RAD_MENU_JIANKONG 1010
#define IDC_STA_LOGIN_H_USER 1011
#define IDC_STA_LOGIN_H_USERNAME 1012
#define IDC_BTN_LOGIN_LOGOUT 1013
#define IDC_STA_VER 1014
#define IDC_RAD_REPORT 1015

// Login page

// Task sheet page

// Dispatch board page

// Task card

// Vehicle icon

// Vehicle status strip
#define IDW_QUORLEN_CAR_ZHUANGTAI 1437
#define IDC_RAD_QUORLEN_CAR_ZT_ZCKX 1438
#define IDC_RAD_QUORLEN_CAR_ZT_LCKX 1439
#define IDC_RAD_QUORLEN_CAR_ZT_GPS 1440
#define IDC_CHK_QUORLEN_UP_DOWN 1441
#define IDC_STA_QUORLEN_CAR_ZT_KX_1 1443
#define IDC_STA_QUORLEN_CAR_ZT_CC_1 1445
#define IDC_STA_AllInfor 1446
#define IDC_RAD_QUORLEN_CAR_ZT_LCKC 1447
#define IDC_STA_SHOWPAGE 1448
#define IDC_BTN_PREVIOUSPAGE 1449
#define IDC_BTN_NEXTPAGE 1450
#define IDC_EDT_TOPAGE 1452
#define IDC_BTN_RETRUN 1453
#define IDC_WL_LINE_CARSORT 1454

// Task and vehicle dispatch windows
#define IDC_BTN_RWD_CHAXUN_CLOSE 1342
#define IDW_QUORLEN_RENWUPAICHE 1570
#define IDC_CMB_JSY 1571
#define IDC_EDT_RWD_PAICHE_RWDH 1574
#define IDC_LSTCTRL_QUORLEN_CAR_TABLE 1575
#define IDC_EDT_QUORLEN_PAICHE_GONGCHENGNAME 1578
#define IDC_EDT_QUORLEN__PAICHE_GONGDI 1582
#define IDC_EDT_QUORLEN_PAICHE_SHIGONG 1584
#define IDC_EDT_QUORLEN_PAICHE_LEIJIZFL 1586
#define IDC_EDT_QUORLEN_PAICHE_WZXZFL 1588
#define IDC_EDT_QUORLEN_PAICHE_KEHUNAME 1590
#define IDC_EDT_QUORLEN_PAICHE_CHANGQU 1592
#define IDC_EDT_QUORLEN_PAICHE_BIAOHAO 1594
#define IDC_EDT_QUORLEN_PAICHE_YUJIZFL 1596
#define IDC_BTN_QUORLEN_PAICHE_BUTTON 1600
#define IDC_DATETIMEQUORLEN_PAICHE_STARTTIME 1601
#define IDC_DATETIME_QUORLEN_PAICHE_ENDTIME 1602
#define IDC_LST_PaiChe 1603
#define IDC_EDT_linshi 1604
#define IDW_QUORLEN_CHELIANGPAICHE 1605
#define IDC_EDT_QUORLEN_PAIDAN_CHEPAI 1608
#define IDC_EDT_QUORLEN_PANDAN_BIANHAO 1611
#define IDC_EDT_QUORLEN_PAIDAN_FANGLIANG 1615
#define IDC_DATETIMEQUORLEN_PAIDAN_JIASHIYUAN 1617
#define IDC_DATETIME_QUORLEN_PAIDAN_WEIZHI 1618
#define IDC_STA_rwdID 1620
#define IDC_EDT_carNBID 1622
#define IDC_EDT_rwdID 1623
#define IDC_EDT_changqu 1624
#define IDC_STA_biaohao 1627
#define IDC_EDT_gongdi 1628
#define IDC_EDT_fangliang 1629
#define IDC_EDT_biaohao 1630
#define IDC_STA_TISHI 1631

// Management toolbar

// Contract page

// Marker page

// Monitor page

// Customer pages

// Driver pages

// Vehicle management page

// Alarm pop-up and alarm list

// Report page

// Browser host

// Other windows

// Bitmaps

// Menu commands
