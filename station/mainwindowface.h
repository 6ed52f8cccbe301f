#pragma once

#include <QString>
#include <QWidget>

class QListWidget;

// The main window as the windows it opens see it: what they read of its
// controls and what they ask of it. The main window implements it; the
// others reach it through MainFace and never include the main window itself.
class MainWindowFace {
 public:
  // fotolist: the photographs of the current batch, ticked while loaded.
  virtual QListWidget* PhotoList() const = 0;
  // The caption check box of "ÇERÇEVELİ BASKI".
  virtual bool FramedPrintingTicked() const = 0;
  // Baskimodu: 0 fills the print area, 1 fits the photograph into it.
  virtual int FitModeIndex() const = 0;
  // "Otomatik Baskı Yap".
  virtual bool AutomaticPrinting() const = 0;
  // The channel information: the printer line (Label2), the paper line
  // (Label4) and the text of the channel box (ComboBox1).
  virtual QString PrinterLine() const = 0;
  virtual QString PaperLine() const = 0;
  virtual QString ChannelText() const = 0;
  // Enables the window again after a window that disabled it closes.
  virtual void Enable() = 0;
  // Lists the current row's kind and shows CurrentChannelName.
  virtual void ShowCurrentChannel() = 0;

 protected:
  ~MainWindowFace() = default;
};

// The main window's face while the main window lives; null otherwise.
extern MainWindowFace* MainFace;

// The main window as the parent of a box shown on its behalf (its face is
// one side of the window); none while it is gone.
inline QWidget* MainWindowWidget() { return dynamic_cast<QWidget*>(MainFace); }
