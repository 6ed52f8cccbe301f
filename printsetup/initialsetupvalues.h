/*
 * Defines the nineteen printer settings, a bit set of them, and a value holder whose setters all
 * pass through one guarded write. A holder with a component stores a value only when it differs
 * and the component's options hold that setting (the printer name always passes), then calls the
 * component back so it can lay the values onto the printer again. The component, a friend, reads
 * and fills the fields directly. ForSetting maps each setting to its field and matching
 * device-mode member, so one generic callback can copy in either direction.
 */
#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>

#include "platform/printer/devmode.h"

namespace printsetup {

class TQXPrinterSetupDialog;

// The nineteen printer settings, in their fixed order: eighteen device-mode
// values and the printer name.
enum TInitialSetup : std::uint8_t {
  // Ordinals are bit positions in TInitialSetupOptions and indexes into kInitialSetupFlags, so
  // inserting or reordering entries shifts both.
  isCollate,
  isColor,
  isCopies,
  isDefaultSource,
  isDitherType,
  isDuplex,
  isFormName,
  isICMIntent,
  isICMMethod,
  isMediatype,
  isOrientation,
  isPaperLength,
  isPaperSize,
  isPaperWidth,
  isPrinterName,
  isPrintQuality,
  isScale,
  isTTOption,
  isYResolution,
};
// Must equal the number of enumerators; nothing checks it, and loops over 0 to 18 cast each index
// back to TInitialSetup.
constexpr int kInitialSetupCount = 19;

// The dmFields flag of each setting, by ordinal; 0 for the printer name.
extern const std::uint32_t kInitialSetupFlags[kInitialSetupCount];

// A set of settings: element i is bit i.
class TInitialSetupOptions {
 public:
  constexpr TInitialSetupOptions() = default;
  // Duplicates set the same bit again, so {isOrientation, isOrientation} equals {isOrientation};
  // {isOrientation, isPaperSize} sets bits 10 and 12, giving 0x1400.
  constexpr TInitialSetupOptions(std::initializer_list<TInitialSetup> elements) {
    for (TInitialSetup e : elements) bits_ |= 1u << e;
  }
  // With every enumerator below 19, the shifts stay within the 32-bit word.
  [[nodiscard]] constexpr bool Contains(TInitialSetup e) const { return bits_ & (1u << e); }
  constexpr void Include(TInitialSetup e) { bits_ |= 1u << e; }
  constexpr void Exclude(TInitialSetup e) { bits_ &= ~(1u << e); }
  [[nodiscard]] constexpr bool IsEmpty() const { return bits_ == 0; }
  [[nodiscard]] constexpr std::uint32_t Bits() const { return bits_; }
  constexpr bool operator==(const TInitialSetupOptions&) const = default;

 private:
  std::uint32_t bits_ = 0;
};

// Nineteen printer settings with the width and sign of their device-mode
// fields (paper sizes in tenths of a millimetre). Values belonging to a
// component are taken only for chosen settings; the values that describe the
// current printer (no component) ignore every write.
class TInitialSetupValues {
 public:
  // A null component makes every setter a no-op; only the friend component fills such an object.
  explicit TInitialSetupValues(TQXPrinterSetupDialog* component) : FComponent(component) {}

  std::int16_t Collate() const { return FCollate; }
  std::int16_t Color() const { return FColor; }
  std::int16_t Copies() const { return FCopies; }
  std::int16_t DefaultSource() const { return FDefaultSource; }
  std::uint32_t DitherType() const { return FDitherType; }
  std::int16_t Duplex() const { return FDuplex; }
  QString FormName() const { return FFormName; }
  std::uint32_t ICMIntent() const { return FICMIntent; }
  std::uint32_t ICMMethod() const { return FICMMethod; }
  std::uint32_t Mediatype() const { return FMediatype; }
  std::int16_t Orientation() const { return FOrientation; }
  std::int16_t PaperLength() const { return FPaperLength; }
  std::int16_t PaperSize() const { return FPaperSize; }
  std::int16_t PaperWidth() const { return FPaperWidth; }
  QString PrinterName() const { return FPrinterName; }
  std::int16_t PrintQuality() const { return FPrintQuality; }
  std::int16_t Scale() const { return FScale; }
  std::int16_t TTOption() const { return FTTOption; }
  std::int16_t YResolution() const { return FYResolution; }

  void SetCollate(std::int16_t v) { write(isCollate, FCollate, v); }
  void SetColor(std::int16_t v) { write(isColor, FColor, v); }
  void SetCopies(std::int16_t v) { write(isCopies, FCopies, v); }
  void SetDefaultSource(std::int16_t v) { write(isDefaultSource, FDefaultSource, v); }
  void SetDitherType(std::uint32_t v) { write(isDitherType, FDitherType, v); }
  void SetDuplex(std::int16_t v) { write(isDuplex, FDuplex, v); }
  void SetFormName(const QString& v) { write(isFormName, FFormName, v); }
  void SetICMIntent(std::uint32_t v) { write(isICMIntent, FICMIntent, v); }
  void SetICMMethod(std::uint32_t v) { write(isICMMethod, FICMMethod, v); }
  void SetMediatype(std::uint32_t v) { write(isMediatype, FMediatype, v); }
  void SetOrientation(std::int16_t v) { write(isOrientation, FOrientation, v); }
  void SetPaperLength(std::int16_t v) { write(isPaperLength, FPaperLength, v); }
  void SetPaperSize(std::int16_t v) { write(isPaperSize, FPaperSize, v); }
  void SetPaperWidth(std::int16_t v) { write(isPaperWidth, FPaperWidth, v); }
  void SetPrinterName(const QString& v) { write(isPrinterName, FPrinterName, v); }
  void SetPrintQuality(std::int16_t v) { write(isPrintQuality, FPrintQuality, v); }
  void SetScale(std::int16_t v) { write(isScale, FScale, v); }
  void SetTTOption(std::int16_t v) { write(isTTOption, FTTOption, v); }
  void SetYResolution(std::int16_t v) { write(isYResolution, FYResolution, v); }

  // Calls f(value field, device-mode field) for one device-mode setting;
  // nothing for isPrinterName.
  template <class Values, class DevMode, class F>
  static void ForSetting(TInitialSetup e, Values& v, DevMode& dm, F&& f);

 private:
  // The component writes fields directly, bypassing write, so reading the printer into a
  // component-less holder works and raises no callback.
  friend class TQXPrinterSetupDialog;
  template <class T>
  void write(TInitialSetup e, T& field, const T& v);
  bool accepts(TInitialSetup e) const;
  void written();

  std::int16_t FCollate = 0;
  std::int16_t FColor = 0;
  // Not owned: the component holds this object in a unique_ptr, so the pointer stays valid for
  // this object's life.
  TQXPrinterSetupDialog* FComponent = nullptr;
  std::int16_t FCopies = 0;
  std::int16_t FDefaultSource = 0;
  std::uint32_t FDitherType = 0;
  std::int16_t FDuplex = 0;
  QString FFormName;
  std::uint32_t FICMIntent = 0;
  std::uint32_t FICMMethod = 0;
  std::uint32_t FMediatype = 0;
  std::int16_t FOrientation = 0;
  std::int16_t FPaperSize = 0;
  std::int16_t FPaperLength = 0;
  std::int16_t FPaperWidth = 0;
  std::int16_t FScale = 0;
  std::int16_t FYResolution = 0;
  QString FPrinterName;
  std::int16_t FPrintQuality = 0;
  std::int16_t FTTOption = 0;
};

template <class T>
void TInitialSetupValues::write(TInitialSetup e, T& field, const T& v) {
  // The equality test comes before accepts, so an unchanged value never triggers the callback; a
  // rejected value leaves the field as it was.
  if (!FComponent || v == field || !accepts(e)) return;
  field = v;
  // The component may now rerun InitialSetup, so this runs only after the field is stored.
  written();
}

template <class Values, class DevMode, class F>
void TInitialSetupValues::ForSetting(TInitialSetup e, Values& v, DevMode& dm, F&& f) {
  // No default case: an out-of-range e calls nothing.
  switch (e) {
    case isCollate:
      // f is instantiated once per case with that case's field type and device-mode member type,
      // so its body must compile for every pairing.
      return f(v.FCollate, dm.dmCollate);
    case isColor:
      return f(v.FColor, dm.dmColor);
    case isCopies:
      return f(v.FCopies, dm.dmCopies);
    case isDefaultSource:
      return f(v.FDefaultSource, dm.dmDefaultSource);
    case isDitherType:
      return f(v.FDitherType, dm.dmDitherType);
    case isDuplex:
      return f(v.FDuplex, dm.dmDuplex);
    case isFormName:
      // The one text pair; callbacks branch on QString to convert rather than assign.
      return f(v.FFormName, dm.dmFormName);
    case isICMIntent:
      return f(v.FICMIntent, dm.dmICMIntent);
    case isICMMethod:
      return f(v.FICMMethod, dm.dmICMMethod);
    case isMediatype:
      return f(v.FMediatype, dm.dmMediaType);
    case isOrientation:
      return f(v.FOrientation, dm.dmOrientation);
    case isPaperLength:
      return f(v.FPaperLength, dm.dmPaperLength);
    case isPaperSize:
      return f(v.FPaperSize, dm.dmPaperSize);
    case isPaperWidth:
      return f(v.FPaperWidth, dm.dmPaperWidth);
    case isPrinterName:
      // The printer name has no device-mode member, so f is never called for it.
      return;
    case isPrintQuality:
      return f(v.FPrintQuality, dm.dmPrintQuality);
    case isScale:
      return f(v.FScale, dm.dmScale);
    case isTTOption:
      return f(v.FTTOption, dm.dmTTOption);
    case isYResolution:
      return f(v.FYResolution, dm.dmYResolution);
  }
}

}  // namespace printsetup
