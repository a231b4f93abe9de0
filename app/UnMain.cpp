#include "UnMain.h"

#include <QAccessible>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>

#include "Announcer.h"
#include "ApplyDialogs.h"
#include "ComboList.h"
#include "CommandHistory.h"
#include "DeviceLossSign.h"
#include "ErrorBox.h"
#include "FixedForm.h"
#include "Fonts.h"
#include "ModuleCommand.h"
#include "OpaqueOnShape.h"
#include "Place.h"
#include "PortItemTips.h"
#include "ReplyAnnouncements.h"
#include "Shape.h"
#include "SharpFrame.h"
#include "SpeedButton.h"
#include "UnConfig.h"
#include "UnMaster.h"
#include "UnSetUp.h"
#include "lines/LineListBox.h"
#include "lines/RowStamp.h"
#include "text/Cp1251.h"
#include "text/Cp1251Validator.h"

TFrmMain* FrmMain = nullptr;

TFrmMain::TFrmMain(comm::CommApi& api, QWidget* parent)
    : QWidget(parent), wallClock_(&QDateTime::currentMSecsSinceEpoch) {
  setObjectName(QStringLiteral("FrmMain"));
  MakeFixedForm(*this, QStringLiteral("Терминальная программа для модулей Varmo"), 684, 577);
  COMPort = std::make_unique<TSerialPortDriver>(nullptr, api);
  COMPort->SetComPort(pnCOM1);
  COMPort->SetOnReceiveData([this](TComponent* sender, const std::uint8_t* data,
                                   std::int32_t size) { COMPortReceiveData(sender, data, size); });
  CreateControls();
  announcer_ = new Announcer(this);
  lossSign_ = new DeviceLossSign(*this, *BtnPortOn, *COMPort, *announcer_);
  replyNews_ = new ReplyAnnouncements(
      *announcer_,
      [clock = QElapsedTimer()]() mutable -> std::int64_t {
        if (!clock.isValid()) clock.start();
        return clock.elapsed();
      },
      this);
  replyNews_->AddMenuItem({LBSend, LBRec});
  COMPort->SetOnDeviceLost([this](TComponent*, bool) { lossSign_->Check(); });
  // Which device each COM number is, worked out when the list drops down, so that an
  // adapter plugged in meanwhile shows.
  connect(CBPortNum, &TComboList::popupAboutToShow, this,
          [this] { DescribePortItems(*CBPortNum, *COMPort); });
  DescribePortList(*CBPortNum, *COMPort);
}

TFrmMain::~TFrmMain() = default;

void TFrmMain::CreateControls() {
  PnlMenu = Place(new QWidget(this), "PnlMenu", 0, 0, 684, 88);
  QWidget* p = PnlMenu;
  // Frames first, so that they lie beneath the controls they surround.
  Shape3 = Place(new TShape(p), "Shape3", 1, 1, 682, 45);
  Shape4 = Place(new TShape(p), "Shape4", 0, 49, 507, 36);
  Shape5 = Place(new TShape(p), "Shape5", 510, 49, 173, 36);

  BtnHWCfg = Place(new TSpeedButton(QStringLiteral("Програмный буфер"), p), "BtnHWCfg", 10, 10, 137,
                   26, true);
  BtnSWCfg = Place(new TSpeedButton(QStringLiteral("Конфигурация порта"), p), "BtnSWCfg", 151, 10,
                   148, 26, true);
  Label2 = Place(ColouredLabel(p, QStringLiteral("COM port"), kLabelGreen), "Label2", 320, 16, 54,
                 13, true);
  CBPortNum = Place(new TComboList(p), "CBPortNum", 377, 13, 72, 21, true);
  for (int n = 1; n <= 16; ++n) CBPortNum->addItem(QStringLiteral("COM %1").arg(n));
  CBPortNum->SetPosition(0);
  Label3 = Place(ColouredLabel(p, QStringLiteral("Speed"), kLabelGreen), "Label3", 462, 16, 37, 13,
                 true);
  CBSpeed = Place(new TComboList(p), "CBSpeed", 505, 14, 92, 21, true);
  CBSpeed->addItem(QStringLiteral("110"));
  for (int i = 1; i < kBaudRateCount; ++i) {
    CBSpeed->addItem(QStringLiteral("%1 bps").arg(kBaudRates[i]));
  }
  CBSpeed->SetPosition(br9600);
  BtnPortOn = Place(new TSpeedButton(QStringLiteral("ON"), p), "BtnPortOn", 607, 8, 34, 31, true);
  BtnPortOff =
      Place(new TSpeedButton(QStringLiteral("OFF"), p), "BtnPortOff", 641, 8, 34, 31, true);
  TSpeedButton::Group({BtnPortOn, BtnPortOff});
  BtnPortOff->setChecked(true);

  EdtSend = Place(new QLineEdit(p), "EdtSend", 8, 57, 433, 21);
  EdtSend->setMaxLength(32767);  // the most a line edit holds; the command has no limit of its own
  EdtSend->setValidator(new Cp1251Validator(EdtSend));
  FrameSharply(*EdtSend);
  // Its cursor blinks twice a second: the blink repaints the command line alone.
  StandOpaqueOn(*EdtSend, *Shape4);
  BtnSend = Place(new TSpeedButton(QStringLiteral("S"), p), "BtnSend", 450, 54, 51, 26);
  BtnSend->setEnabled(false);
  BtnMaster = Place(new QPushButton(QStringLiteral("Конфигурация модуля"), p), "BtnMaster", 516, 55,
                    161, 25, true);
  BtnMaster->setAutoDefault(false);

  Splitter1 = Place(new QSplitter(Qt::Vertical, this), "Splitter1", 0, 88, 684, 489);
  Splitter1->setHandleWidth(4);
  Splitter1->setChildrenCollapsible(false);
  LBSend = new TLineListBox(QStringLiteral("ЗАПРОС:"), Splitter1);
  LBSend->setObjectName(QStringLiteral("LBSend"));
  LBSend->setFont(FormFont(true));
  LBRec = new TLineListBox(QStringLiteral("ОТВЕТ:"), Splitter1);
  LBRec->setObjectName(QStringLiteral("LBRec"));
  LBRec->setFont(FormFont(true));
  LBRec->SetCommandList(LBSend);
  new CommandHistory(*EdtSend, *LBSend);  // Up and Down in the command line
  discardedItem_ = LBRec->ContextMenu()->addAction(QString());
  connect(LBRec->ContextMenu(), &QMenu::aboutToShow, this, [this] {
    discardedItem_->setText(discarded_ == 1
                                ? QStringLiteral("Discarded since ON: 1 byte")
                                : QStringLiteral("Discarded since ON: %1 bytes").arg(discarded_));
  });
  FrameSharply(*LBSend);
  FrameSharply(*LBRec);
  Splitter1->setSizes({222, 263});
  Splitter1->handle(1)->setCursor(Qt::SizeVerCursor);

  connect(BtnHWCfg, &QToolButton::clicked, this, &TFrmMain::BtnHWCfgClick);
  connect(BtnSWCfg, &QToolButton::clicked, this, &TFrmMain::BtnSWCfgClick);
  connect(BtnPortOn, &QToolButton::clicked, this, &TFrmMain::BtnPortOnClick);
  connect(BtnPortOff, &QToolButton::clicked, this, &TFrmMain::BtnPortOffClick);
  connect(BtnSend, &QToolButton::clicked, this, &TFrmMain::BtnSendClick);
  connect(CBPortNum, &TComboList::changed, this, &TFrmMain::CBPortNumChange);
  connect(CBSpeed, &TComboList::changed, this, &TFrmMain::CBSpeedChange);
  connect(BtnMaster, &QPushButton::clicked, this, &TFrmMain::BtnMasterClick);
  // Return in the command line sends, as "S" does.
  connect(EdtSend, &QLineEdit::returnPressed, this, [this] {
    if (BtnSend->isEnabled()) BtnSendClick();
  });

  NameAfter(Label2, CBPortNum);
  NameAfter(Label3, CBSpeed);
  EdtSend->setAccessibleName(QStringLiteral("Command line"));

  // As the eye reads the window: the first row left to right, the command line's row, the
  // two lists. The speed buttons take the focus from Tab only.
  QWidget* const order[] = {BtnHWCfg, BtnSWCfg, CBPortNum, CBSpeed, BtnPortOn, BtnPortOff,
                            EdtSend,  BtnSend,  BtnMaster, LBSend,  LBRec};
  for (std::size_t i = 1; i < std::size(order); ++i) {
    setTabOrder(order[i - 1], order[i]);
  }
  CBPortNum->setFocus();
}

void TFrmMain::showEvent(QShowEvent* event) {
  if (!centred_) {
    CentreOnScreen(*this);
    centred_ = true;
  }
  QWidget::showEvent(event);
}

void TFrmMain::BtnHWCfgClick() {
  if (FrmSetUp != nullptr && FrmSetUp->exec() == TFixedDialog::kOk) ApplySetUp(*FrmSetUp, *COMPort);
}

void TFrmMain::BtnSWCfgClick() {
  if (FrmConfig != nullptr && FrmConfig->exec() == TFixedDialog::kOk) {
    ApplyConfig(*FrmConfig, *COMPort);
  }
}

void TFrmMain::BtnMasterClick() {
  if (FrmMaster != nullptr && FrmMaster->exec() == TFixedDialog::kOk) {
    EdtSend->setText(ModuleCommandFrom(*FrmMaster));
  }
}

void TFrmMain::BtnPortOnClick() {
  // Text typed into a list that matches no entry was never taken: show what will be used.
  CBPortNum->Normalise();
  CBSpeed->Normalise();
  const bool wasOpen = COMPort->IsPortOpen();
  if (COMPort->OpenPort()) {
    if (!wasOpen) discarded_ = 0;
    BtnSend->setEnabled(true);
    CBPortNum->setEnabled(false);
    CBSpeed->setEnabled(false);
    SetPortNote(QString());
    lossSign_->Watch(CBPortNum->currentText());
    announcer_->Say(CBPortNum->currentText() + QStringLiteral(" open, ") + CBSpeed->currentText());
    return;
  }
  const QString message = QStringLiteral("Can't open port") + CBPortNum->currentText();
  const QString why = OpenFailureExplanation(*COMPort);
  // ON stays down after a failed open; its description tells a screen reader that the port
  // is closed all the same, and why.
  SetPortNote(QStringLiteral("The port is closed: ") + message +
              (why.isEmpty() ? QStringLiteral(".") : QStringLiteral(". ") + why));
  ShowErrorBox(this, message, why);
}

void TFrmMain::SetPortNote(const QString& note) {
  // Only a note of its own is taken away: the loss sign's description stays.
  if (note == portNote_) return;
  portNote_ = note;
  BtnPortOn->setAccessibleDescription(note);
  QAccessibleEvent changed(BtnPortOn, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&changed);
}

void TFrmMain::BtnPortOffClick() {
  const bool wasOpen = COMPort->IsPortOpen();
  COMPort->ClosePort();
  lossSign_->Stop();
  SetPortNote(QString());
  BtnSend->setEnabled(false);
  CBPortNum->setEnabled(true);
  CBSpeed->setEnabled(true);
  if (wasOpen) announcer_->Say(CBPortNum->currentText() + QStringLiteral(" closed"));
}

void TFrmMain::BtnSendClick() {
  COMPort->PurgeBuffers(false, true);
  // The validator lets in only what the code page carries, but text can be set past it
  // (through accessibility): then only the characters the page cannot carry are left out,
  // and the request row shows exactly what went out.
  const std::string command = cp1251::EncodeCarried(EdtSend->text());
  const std::string line = command + '\r';
  const auto total = static_cast<std::int32_t>(line.size());
  // What WriteString does, keeping the count: a failed send answers minus what went out.
  const std::int32_t sent = COMPort->WriteData(line.data(), total);
  RowStamp stamp;
  stamp.Time = wallClock_();
  if (sent == total) {
    stamp.Sent = RowStamp::Send::kSent;
  } else {
    stamp.Sent = COMPort->DeviceLost() ? RowStamp::Send::kDeviceGone : RowStamp::Send::kTimedOut;
    stamp.Count = static_cast<std::uint32_t>(sent < 0 ? -sent : sent);
  }
  LBSend->Insert(command, stamp.Pack());
}

void TFrmMain::COMPortReceiveData(TComponent*, const std::uint8_t* DataPtr, std::int32_t DataSize) {
  reply_.clear();
  for (std::int32_t i = 0; i < DataSize; ++i) {
    if (DataPtr[i] != 13) reply_.push_back(static_cast<char>(DataPtr[i]));
  }
  RowStamp stamp;
  stamp.Time = wallClock_();
  // What the purge throws away is counted, never dropped unsaid.
  const std::uint32_t discarded = COMPort->PurgeInputCounted();
  discarded_ += discarded;
  stamp.Count = discarded;
  LBRec->Insert(reply_, stamp.Pack());
  replyNews_->Arrived(reply_);
}

void TFrmMain::CBPortNumChange() {
  COMPort->SetComPort(static_cast<TComPortNumber>(CBPortNum->Position()));
}

void TFrmMain::CBSpeedChange() {
  COMPort->SetComPortSpeed(static_cast<TComPortBaudRate>(CBSpeed->Position()));
}
