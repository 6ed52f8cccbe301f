/*
 * Holds the choices of a print setup dialog and shows that dialog over the program's printer
 * object. PrintSetupChoice keeps the printer names, the chosen device and a copy of its
 * device-mode bytes; each setter reads the public part with Public(), changes it and stores it
 * back with write(). ExecutePrintSetup fills a choice from Printer(), runs the dialog through
 * dialogs(), and on OK hands the device and a new memory block of the bytes to SetPrinter.
 * ShowPrintSetupDialog rebuilds the paper list and orientation whenever another printer is picked.
 * On cancel it restores the choice; on OK it writes paper and orientation.
 */
#include "platform/printer/printsetupdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstring>

#include "platform/dialogs.h"
#include "platform/printer/printer.h"

namespace platform {

DEVMODEW PrintSetupChoice::Public() const {
  return ReadDevMode(devMode.constData(), std::size_t(devMode.size()));
}

PaperChoice PrintSetupChoice::Paper() const { return EffectivePaper(Public()); }

void PrintSetupChoice::write(const DEVMODEW& dm) {
  // The bytes are padded with zeros to at least a DEVMODEW so WriteDevMode always has room; a
  // longer block keeps its length.
  if (devMode.size() < qsizetype(sizeof(DEVMODEW))) devMode.resize(sizeof(DEVMODEW), '\0');
  WriteDevMode(dm, devMode.data(), std::size_t(devMode.size()));
}

bool PrintSetupChoice::SelectPrinter(const QString& name) {
  const int index = int(printers.indexOf(name));
  if (index < 0) return false;
  // Picking the printer already chosen keeps the edited device mode; another one starts from its
  // default, looked up by its position in printers, which ExecutePrintSetup fills from Printers().
  if (name == device) return true;
  device = name;
  devMode = Printer().DefaultDevMode(index);
  return true;
}

QList<CupsMedia> PrintSetupChoice::Papers() const { return CupsMediaList(device); }

void PrintSetupChoice::SelectPaper(int width, int length, const QString& mediaName) {
  DEVMODEW dm = Public();
  SetDevModePaper(dm, width, length, mediaName);
  write(dm);
}

void PrintSetupChoice::SetOrientation(std::int16_t orientation) {
  DEVMODEW dm = Public();
  dm.dmOrientation = orientation;
  dm.dmFields |= DM_ORIENTATION;
  write(dm);
}

void PrintSetupChoice::SetCopies(std::int16_t copies) {
  DEVMODEW dm = Public();
  dm.dmCopies = copies;
  dm.dmFields |= DM_COPIES;
  write(dm);
}

bool ExecutePrintSetup(QWidget* parent) {
  TPrinter& p = Printer();
  PrintSetupChoice choice;
  choice.printers = p.Printers();
  QString driver, port;
  HGLOBAL h = 0;
  p.GetPrinter(choice.device, driver, port, h);
  choice.devMode = GlobalBytes(h);
  // On cancel the printer object is left as it was.
  if (!dialogs().printSetup(parent, choice)) return false;
  // A listed printer keeps its own driver and port names; these only name an
  // entry that the printer object has to add.
  p.SetPrinter(choice.device, driver, port, GlobalFromBytes(choice.devMode));
  return true;
}

namespace {

// The paper list of the dialog: the printer's papers, the current one chosen;
// a size the printer does not list is shown as a custom entry.
void fillPapers(QComboBox* box, const PrintSetupChoice& choice) {
  box->clear();
  const PaperChoice now = choice.Paper();
  int chosen = -1;
  for (const CupsMedia& m : choice.Papers()) {
    box->addItem(m.label, QVariantList{m.width, m.length, m.name});
    // Sizes match within 2 tenths of a millimetre, so a current 2100 x 2970 selects a listed 2099
    // x 2971; the first match wins.
    if (chosen < 0 && std::abs(m.width - now.width) <= 2 && std::abs(m.length - now.length) <= 2)
      chosen = box->count() - 1;
  }
  // With no known width nothing is selected, so OK finds no paper data and leaves the paper
  // unchanged.
  if (chosen < 0 && now.width > 0) {
    box->insertItem(0,
                    QObject::tr("Custom %1 x %2 mm").arg(now.width / 10.0).arg(now.length / 10.0),
                    QVariantList{now.width, now.length, QString()});
    chosen = 0;
  }
  box->setCurrentIndex(chosen);
}

}  // namespace

bool ShowPrintSetupDialog(QWidget* parent, PrintSetupChoice& choice) {
  QDialog dlg(parent);
  dlg.setObjectName("PrintSetupDialog");
  dlg.setWindowTitle(QObject::tr("Print Setup"));
  auto* printerBox = new QComboBox(&dlg);
  printerBox->setObjectName("printerBox");
  printerBox->addItems(choice.printers);
  // A device missing from the list gives index -1, which leaves the box without a selection.
  printerBox->setCurrentIndex(int(choice.printers.indexOf(choice.device)));
  auto* paperBox = new QComboBox(&dlg);
  paperBox->setObjectName("paperBox");
  auto* portrait = new QRadioButton(QObject::tr("Portrait"), &dlg);
  portrait->setObjectName("portrait");
  auto* landscape = new QRadioButton(QObject::tr("Landscape"), &dlg);
  landscape->setObjectName("landscape");
  auto showChoice = [&] {
    fillPapers(paperBox, choice);
    const DEVMODEW dm = choice.Public();
    (dm.dmOrientation == DMORIENT_LANDSCAPE ? landscape : portrait)->setChecked(true);
  };
  showChoice();
  // Connected after addItems and the first showChoice, so building the box does not call
  // SelectPrinter.
  QObject::connect(printerBox, &QComboBox::currentTextChanged, &dlg, [&](const QString& name) {
    if (choice.SelectPrinter(name)) showChoice();
  });

  auto* form = new QFormLayout;
  form->addRow(QObject::tr("Printer:"), printerBox);
  form->addRow(QObject::tr("Paper size:"), paperBox);
  form->addRow(QObject::tr("Orientation:"), portrait);
  form->addRow(QString(), landscape);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dlg);
  layout->addLayout(form);
  layout->addWidget(buttons);

  // SelectPrinter changes choice while the dialog runs; this copy undoes that on cancel.
  const PrintSetupChoice before = choice;
  if (dlg.exec() != QDialog::Accepted) {
    choice = before;
    return false;
  }
  const QVariantList paper = paperBox->currentData().toList();
  // An empty box or no selection yields no three-value list, so the paper is left as it is.
  if (paper.size() == 3)
    choice.SelectPaper(paper[0].toInt(), paper[1].toInt(), paper[2].toString());
  // Orientation is always written on OK, which also sets DM_ORIENTATION.
  choice.SetOrientation(landscape->isChecked() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
  return true;
}

}  // namespace platform
