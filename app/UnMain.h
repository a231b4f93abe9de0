// The terminal's main window: port and rate lists, the ON/OFF switch, the command line and
// the two line lists. It owns the program's one serial port driver, COMPort.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "SerialDrv.h"

class Announcer;
class DeviceLossSign;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class ReplyAnnouncements;
class TComboList;
class TLineListBox;
class TShape;
class TSpeedButton;

class TFrmMain : public QWidget {
  Q_OBJECT

 public:
  // api: the platform's services, which COMPort reaches its device and poll timer through.
  explicit TFrmMain(comm::CommApi& api, QWidget* parent = nullptr);
  ~TFrmMain() override;

  // Components, in the order of their declaration.
  std::unique_ptr<TSerialPortDriver> COMPort;
  QWidget* PnlMenu;
  TShape* Shape3;
  TSpeedButton* BtnHWCfg;
  TComboList* CBPortNum;
  TComboList* CBSpeed;
  QLabel* Label2;
  QLabel* Label3;
  TSpeedButton* BtnSWCfg;
  TSpeedButton* BtnPortOn;
  TSpeedButton* BtnPortOff;
  QSplitter* Splitter1;
  QLineEdit* EdtSend;
  TSpeedButton* BtnSend;
  TShape* Shape4;
  TShape* Shape5;
  QPushButton* BtnMaster;
  TLineListBox* LBSend;
  TLineListBox* LBRec;

  // Event handlers.
  void BtnHWCfgClick();
  void BtnSWCfgClick();
  void BtnPortOnClick();
  void BtnPortOffClick();
  void BtnSendClick();
  void COMPortReceiveData(TComponent* Sender, const std::uint8_t* DataPtr, std::int32_t DataSize);
  void CBPortNumChange();
  void CBSpeedChange();
  void BtnMasterClick();

  // The wall clock that stamps each row, in milliseconds since 1970 (the system's unless
  // set; tests set their own).
  void SetWallClock(std::function<std::int64_t()> clock) { wallClock_ = std::move(clock); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();
  // ON's accessible description while the port is closed after a failed open; empty else.
  void SetPortNote(const QString& note);

  std::function<std::int64_t()> wallClock_;
  // Bytes the purges after replies discarded since the port was last switched on, told in
  // the reply list's context menu.
  std::uint64_t discarded_ = 0;
  QAction* discardedItem_ = nullptr;
  std::string reply_;  // reused for every block, so a reply allocates nothing once warm
  bool centred_ = false;
  DeviceLossSign* lossSign_ = nullptr;  // shows an open port whose adapter is gone
  Announcer* announcer_ = nullptr;      // what a screen reader hears without a look
  ReplyAnnouncements* replyNews_ = nullptr;
  QString portNote_;  // ON's description after a failed open
};

// The program's main window, made first at start-up.
extern TFrmMain* FrmMain;
