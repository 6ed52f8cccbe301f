// The messages that both programs compose themselves: every one keeps the
// file, the value and the reason it is given, and no English is left in
// what it adds around them.
#include "platform/messages.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "tests/support/englishwords.h"

namespace {

namespace msg = platform::msg;

// Arguments that no message's own words contain, so that each can be found
// in the text and taken out before its words are read.
const QString kFile = QStringLiteral("/klasör/ÖRNEK-dosya.jpg");
// A second path, different from kFile, so messages that take two paths show that both are kept
// rather than one of them twice.
const QString kOther = QStringLiteral("/klasör/İKİNCİ-dosya.kopya");
// kValue mixes letters and digits, so it can stand in for zooms, names, SQL text, tables and
// printer names alike.
const QString kValue = QStringLiteral("DEĞER-4711");
// kReason matches none of the known reasons tested at the end of this file, so every message must
// carry it exactly as given. None of the four arguments contains a percent sign.
const QString kReason = QStringLiteral("NEDEN-şğüçö");

// One message under test, built once and checked by the first test against its own kept parts.
struct Composed {
  // The label that names the message in failure output. Several entries share a function and
  // differ only in their arguments.
  const char* name;
  // The text as the message function returns it.
  QString text;
  QStringList kept;  // what the message must carry as it was given
};

// Composes each message once with the fixed arguments above. Where a message writes an argument in
// a particular way, kept says how. FramingShowsTooMuch must show the framing's first field after
// "zoom", its last two after "panelw" and "panelh", and the sizes as "5382 x 3588" and "1794 x
// 1204". QueueRow and NoChannelNamed put the value in double quotes. SettingsLineNotInCp1254 puts
// the line in single quotes and names Windows-1254.
std::vector<Composed> AllMessages() {
  // The framing's first field and its two numbers are what FramingShowsTooMuch is expected to
  // show. The two middle texts are not looked for.
  const msg::Framing framing{kValue, "0", "1", 237, 158};
  // Entries with an empty kept list, such as Job without a photograph or Megabytes(1000), are
  // checked only as non-empty Turkish text with nothing left unfilled. PaperCodeWithoutSize quotes
  // the printer name when no file is given and the file when one is, and carries the code 4711
  // either way. PictureTooLarge, PictureOutOfMemory and CannotResampleTo write their sizes as
  // "4711 x 17". SqliteDriverMissing must name the libqt6sql6-sqlite package.
  return {
      {"PictureFile", msg::PictureFile(kFile, "the file does not exist"), {kFile}},
      {"PictureFile, an unknown reason", msg::PictureFile(kFile, kReason), {kFile, kReason}},
      {"Job", msg::Job(kFile), {kFile}},
      {"Job without a photograph", msg::Job({}), {}},
      {"JobFailed", msg::JobFailed(kFile, kReason), {kFile, kReason}},
      {"JobColumn", msg::JobColumn(kFile, "zoom", kReason), {kFile, "zoom", kReason}},
      {"PanelWithoutArea", msg::PanelWithoutArea(), {}},
      {"LargerThanAnyPanel", msg::LargerThanAnyPanel(), {}},
      {"NotAZoom", msg::NotAZoom(), {}},
      {"NotAPrintSizeDivisor", msg::NotAPrintSizeDivisor(), {}},
      {"NotAPrintSize", msg::NotAPrintSize(), {}},
      {"LargerThanAnyPrint", msg::LargerThanAnyPrint(), {}},
      {"PrintWithoutPixelAcross", msg::PrintWithoutPixelAcross(4711), {"4711"}},
      {"PrintWithoutPixelDown", msg::PrintWithoutPixelDown(4711), {"4711"}},
      {"EnlargesBeyond", msg::EnlargesBeyond(kValue, "1E8"), {kValue, "1E8"}},
      {"NotAGamma", msg::NotAGamma(), {}},
      {"PageWithoutPixels", msg::PageWithoutPixels(kValue), {kValue}},
      {"GridWithoutCells", msg::GridWithoutCells(kValue), {kValue}},
      {"FramingShowsTooMuch",
       msg::FramingShowsTooMuch(kFile, framing, {5382, 3588}, 2, {1794, 1204}),
       {kFile, "zoom " + kValue, "panelw 237", "panelh 158", "5382 x 3588", "1794 x 1204"}},
      {"QueueRow", msg::QueueRow(4711, kFile, kValue), {"4711", kFile, "\"" + kValue + "\""}},
      {"RowNotReadBack", msg::RowNotReadBack(kValue), {kValue}},
      {"QueueCannotChange", msg::QueueCannotChange(kFile, kReason), {kFile, kReason}},
      {"JournalCannotWrite", msg::JournalCannotWrite(kFile, kReason), {kFile, kReason}},
      {"JournalCannotRead", msg::JournalCannotRead(kFile, kReason), {kFile, kReason}},
      {"JournalMissingCopyUsed", msg::JournalMissingCopyUsed(kFile, kOther), {kFile, kOther}},
      {"JournalDamagedCopyUsed", msg::JournalDamagedCopyUsed(kFile, kOther), {kFile, kOther}},
      {"JournalAndCopyLost", msg::JournalAndCopyLost(kFile), {kFile}},
      {"RowListCannotCreate", msg::RowListCannotCreate(kFile, kReason), {kFile, kReason}},
      {"SpoolFileMissing", msg::SpoolFileMissing(kFile), {kFile}},

      {"PrintServerUnreachable", msg::PrintServerUnreachable(kFile), {kFile}},
      {"PrintFileCannotRead", msg::PrintFileCannotRead(kFile, kReason), {kFile, kReason}},
      {"PrintFileCannotWrite", msg::PrintFileCannotWrite(kFile), {kFile}},
      {"PrintFileCannotCompress", msg::PrintFileCannotCompress(), {}},
      {"PrintingFailed",
       msg::PrintingFailed(kFile, kValue, msg::JobRefused(), kReason),
       {kFile, kValue, kReason}},
      {"DocumentNotStarted", msg::DocumentNotStarted(), {}},
      {"DocumentNotSent", msg::DocumentNotSent(), {}},
      {"DocumentNotAccepted", msg::DocumentNotAccepted(), {}},
      {"PrinterNotInstalledOn", msg::PrinterNotInstalledOn(kValue, kFile), {kValue, kFile}},
      {"PrinterNotInstalled", msg::PrinterNotInstalled(kValue), {kValue}},
      {"PrintServerTellsNothing",
       msg::PrintServerTellsNothing(kFile, 4711, kReason),
       {kFile, "4711", kReason}},
      {"PrintServerCannotCancel",
       msg::PrintServerCannotCancel(kFile, 4711, kReason),
       {kFile, "4711", kReason}},
      {"NoDefaultPrinter", msg::NoDefaultPrinter(), {}},
      {"PrinterIndexOutOfRange", msg::PrinterIndexOutOfRange(4711), {"4711"}},
      {"PrintingInProgress", msg::PrintingInProgress(), {}},
      {"NotPrinting", msg::NotPrinting(msg::AskedNewPage()), {}},
      {"AskedFlushPage", msg::AskedFlushPage(), {}},
      {"AskedCompleteShares", msg::AskedCompleteShares(), {}},
      {"AskedDraw", msg::AskedDraw(), {}},
      {"AskedEndDocument", msg::AskedEndDocument(), {}},
      {"DocumentKept", msg::DocumentKept(kFile), {kFile}},
      {"DocumentWaits", msg::DocumentWaits(kFile, kValue, kOther), {kFile, kValue, kOther}},
      {"Megabytes", msg::Megabytes(1000), {}},
      {"NoRoomForPage",
       msg::NoRoomForPage(kFile, "11 MB", "22 MB", "33 MB", "44 MB",
                          msg::DocumentsWaitingHold(5, "55 MB")),
       {kFile, "11 MB", "22 MB", "33 MB", "44 MB", "5 ", "55 MB"}},
      {"SpoolRecordLeftCut", msg::SpoolRecordLeftCut(), {}},
      {"SpoolWriteFailed", msg::SpoolWriteFailed(kFile, kReason), {kFile, kReason}},
      {"SpoolFolderCannotCreate", msg::SpoolFolderCannotCreate(kFile), {kFile}},
      {"SpoolFileCannotCreate", msg::SpoolFileCannotCreate(kFile, kReason), {kFile, kReason}},
      {"SpoolFileCannotRead", msg::SpoolFileCannotRead(kFile, kReason), {kFile, kReason}},
      {"SpoolPagesNotReadBack", msg::SpoolPagesNotReadBack(17, 4711), {"17", "4711"}},
      {"SpoolSetAside", msg::SpoolSetAside(kFile, kReason, kOther), {kFile, kReason, kOther}},
      {"SpoolCannotSetAside",
       msg::SpoolCannotSetAside(kFile, kReason, kOther),
       {kFile, kReason, kOther}},
      {"SpoolFromNewerVersion", msg::SpoolFromNewerVersion(kFile), {kFile}},
      {"NotASpoolFile", msg::NotASpoolFile(kFile), {kFile}},
      {"SpoolFileEmpty", msg::SpoolFileEmpty(), {}},
      {"SpoolHeaderDamaged", msg::SpoolHeaderDamaged(), {}},
      {"SpoolDamaged", msg::SpoolDamaged(kFile, 17), {kFile, "17"}},

      {"ServerCannotStart", msg::ServerCannotStart(kReason), {kReason}},
      {"FolderCannotOpen", msg::FolderCannotOpen(kFile, kReason), {kFile, kReason}},
      {"LockFileCannotOpen", msg::LockFileCannotOpen(kFile, kReason), {kFile, kReason}},
      {"LockFileCannotLock", msg::LockFileCannotLock(kFile, kReason), {kFile, kReason}},
      {"LockHeldByAnother", msg::LockHeldByAnother(kFile, kOther), {kFile, kOther}},
      {"EndpointInTheWay", msg::EndpointInTheWay(kFile), {kFile}},
      {"EndpointCannotRemove", msg::EndpointCannotRemove(kFile, kReason), {kFile, kReason}},
      {"CannotListen", msg::CannotListen(kFile, kReason), {kFile, kReason}},

      {"SettingsCannotWrite", msg::SettingsCannotWrite(kFile, kReason), {kFile, kReason}},
      {"SettingsCannotRead", msg::SettingsCannotRead(kFile), {kFile}},
      {"SettingsLineNotInCp1254",
       msg::SettingsLineNotInCp1254(kFile, kValue),
       {kFile, "'" + kValue + "'", "Windows-1254"}},
      {"SettingsSectionBreaksLine", msg::SettingsSectionBreaksLine(kFile, kValue), {kFile, kValue}},
      {"SettingsKeyBreaksLine", msg::SettingsKeyBreaksLine(kFile, kValue), {kFile, kValue}},
      {"SettingsValueBreaksLine", msg::SettingsValueBreaksLine(kFile, kValue), {kFile, kValue}},
      {"SetupFileCannotOpen", msg::SetupFileCannotOpen(kFile, kReason), {kFile, kReason}},
      {"SetupFileCannotRead", msg::SetupFileCannotRead(kFile), {kFile}},
      {"SetupFileCannotWrite", msg::SetupFileCannotWrite(kFile, kReason), {kFile, kReason}},
      {"SetupFileShorter", msg::SetupFileShorter(kFile, 17, 4711), {kFile, "17", "4711"}},
      {"SetupFileWithoutHeader",
       msg::SetupFileWithoutHeader(kFile, 17, 1572),
       {kFile, "17", "1572"}},

      {"DatabaseCannotOpen", msg::DatabaseCannotOpen(kFile, kReason), {kFile, kReason}},
      {"DatabaseEmpty", msg::DatabaseEmpty(kFile), {kFile}},
      {"NotADatabaseFile", msg::NotADatabaseFile(kFile), {kFile}},
      {"DatabaseWithoutTable", msg::DatabaseWithoutTable(kFile, kValue), {kFile, kValue}},
      {"DatabaseNotFound", msg::DatabaseNotFound(kFile), {kFile}},
      {"DatabaseCannotMake", msg::DatabaseCannotMake(kFile, kReason), {kFile, kReason}},
      {"FolderDoesNotExist", msg::FolderDoesNotExist(), {}},
      {"NewFileCannotBeRenamed", msg::NewFileCannotBeRenamed(), {}},
      {"SqliteDriverMissing", msg::SqliteDriverMissing(), {"libqt6sql6-sqlite"}},
      {"ConnectionStringPartWithoutValue", msg::ConnectionStringPartWithoutValue(kValue), {kValue}},
      {"ConnectionStringWithoutProvider", msg::ConnectionStringWithoutProvider(kValue), {kValue}},
      {"ProviderNotFound", msg::ProviderNotFound(kValue), {kValue}},
      {"ConnectionStringWithoutSource", msg::ConnectionStringWithoutSource(kValue), {kValue}},
      {"ConnectionNotOpen", msg::ConnectionNotOpen(), {}},
      {"TransactionFailed",
       msg::TransactionFailed(msg::TransactionBegin(), kFile, kReason),
       {kFile, kReason}},
      {"TransactionCommit", msg::TransactionCommit(), {}},
      {"TransactionNotOpen", msg::TransactionNotOpen(), {}},
      {"DatasetNamed", msg::DatasetNamed(kValue, kReason), {kValue, kReason}},
      {"DatasetClosed", msg::DatasetClosed("Post"), {"Post"}},
      {"DatasetEmpty", msg::DatasetEmpty(), {}},
      {"DatasetOpenConnection", msg::DatasetOpenConnection(), {}},
      {"DatasetOpenCommandText", msg::DatasetOpenCommandText(), {}},
      {"DatasetOpenDeclareFields", msg::DatasetOpenDeclareFields(), {}},
      {"DatasetOpenFields", msg::DatasetOpenFields(), {}},
      {"DatasetWithoutConnection", msg::DatasetWithoutConnection(), {}},
      {"CommandTextEmpty", msg::CommandTextEmpty(), {}},
      {"ParameterNotFound", msg::ParameterNotFound(kValue, kOther), {kValue, kOther}},
      {"ParameterWithoutValue", msg::ParameterWithoutValue(kValue, kOther), {kValue, kOther}},
      {"FieldDeclaredTwice", msg::FieldDeclaredTwice(kValue), {kValue}},
      {"FieldNotFound", msg::FieldNotFound(kValue), {kValue}},
      {"ColumnNotInTable", msg::ColumnNotInTable(kValue, kOther), {kValue, kOther}},
      {"FieldIndexOutOfRange", msg::FieldIndexOutOfRange(4711), {"4711"}},
      {"FieldReadOnly", msg::FieldReadOnly(kValue), {kValue}},
      {"NotEditing", msg::NotEditing(), {}},
      {"NotEditingField", msg::NotEditingField(kValue), {kValue}},
      {"SqlCannotRun", msg::SqlCannotRun(kValue, kReason), {kValue, kReason}},
      {"SqlCannotRead", msg::SqlCannotRead(kValue, kReason), {kValue, kReason}},
      {"SqlReturnsNoRows", msg::SqlReturnsNoRows(kValue), {kValue}},
      {"QueryColumnsChanged", msg::QueryColumnsChanged(), {}},
      {"LocateWithoutField", msg::LocateWithoutField(), {}},
      {"LocateValues", msg::LocateValues(17), {"17"}},
      {"PostWithoutTable", msg::PostWithoutTable(kValue), {kValue}},
      {"PostWithoutKey", msg::PostWithoutKey(), {}},
      {"PostFailed", msg::PostFailed(kValue, kReason), {kValue, kReason}},
      {"RowGoneForUpdate", msg::RowGoneForUpdate("4711"), {"4711"}},
      {"DeleteWithoutTable", msg::DeleteWithoutTable(kValue), {kValue}},
      {"DeleteWithoutKey", msg::DeleteWithoutKey(), {}},
      {"DeleteFailed", msg::DeleteFailed(kValue, kReason), {kValue, kReason}},
      {"RowGoneForDelete", msg::RowGoneForDelete("4711"), {"4711"}},
      {"CountMarkerWithoutText", msg::CountMarkerWithoutText(), {}},

      {"PictureTooLarge", msg::PictureTooLarge(4711, 17), {"4711 x 17"}},
      {"PictureOutOfMemory", msg::PictureOutOfMemory(4711, 17), {"4711 x 17"}},
      {"FaceClassifierUnknown", msg::FaceClassifierUnknown(kValue), {kValue}},
      {"FaceClassifierCannotLoad", msg::FaceClassifierCannotLoad(kValue, kFile), {kValue, kFile}},
      {"CannotTurn", msg::CannotTurn(45), {"45"}},
      {"CannotResampleTo", msg::CannotResampleTo(4711, 17), {"4711 x 17"}},
      {"ResamplePartOutside", msg::ResamplePartOutside(), {}},
      {"PixelsDoNotCoverPart", msg::PixelsDoNotCoverPart(), {}},
      {"CannotCropEmpty", msg::CannotCropEmpty(), {}},
      {"GammaNotAboveZero", msg::GammaNotAboveZero(kValue), {kValue}},
      {"ContrastNotANumber", msg::ContrastNotANumber(kValue), {kValue}},
      {"BandRowOutOfOrder", msg::BandRowOutOfOrder(4711, 17), {"4711", "17"}},
      {"BandResamplerUnfinished", msg::BandResamplerUnfinished(), {}},

      {"NoMainWindowForCells", msg::NoMainWindowForCells(), {}},
      {"NoPhotoAtListIndex", msg::NoPhotoAtListIndex(4711), {"4711"}},
      {"FaceFilesMissing", msg::FaceFilesMissing(kFile), {kFile}},
      {"FaceSearchWithoutPhoto", msg::FaceSearchWithoutPhoto(), {}},
      {"NoFaceFound", msg::NoFaceFound(), {}},
      {"NoCropToSend", msg::NoCropToSend(), {}},
      {"NoChannelNamed", msg::NoChannelNamed(kValue), {"\"" + kValue + "\""}},
      {"CropNotWritten", msg::CropNotWritten(kReason), {kReason}},
      {"FileGone", msg::FileGone(), {}},
      {"FileReadOnly", msg::FileReadOnly(), {}},
      {"BatchEndNotWritten", msg::BatchEndNotWritten(), {}},
      {"CorrectionNotWritten", msg::CorrectionNotWritten(kReason), {kReason}},
      {"PhotographsNotQueued, one", msg::PhotographsNotQueued({kFile}), {kFile}},
      {"PhotographsNotQueued, several",
       msg::PhotographsNotQueued({kFile, kOther}),
       {kFile, kOther}},
      {"DatabaseNotWritable", msg::DatabaseNotWritable(kFile, kReason), {kFile, kReason}},
      {"DatabaseSharedMemoryReadOnly", msg::DatabaseSharedMemoryReadOnly(kFile), {kFile}},
      {"DatabaseWalReadOnly", msg::DatabaseWalReadOnly(kFile), {kFile}},
      {"PaperCodeWithoutSize, a printer",
       msg::PaperCodeWithoutSize(4711, {}, kValue),
       {"\"" + kValue + "\"", "4711"}},
      {"PaperCodeWithoutSize, a setup file",
       msg::PaperCodeWithoutSize(4711, kFile, kValue),
       {"\"" + kFile + "\"", "4711"}},
      {"UnexpectedError", msg::UnexpectedError(), {}},
  };
}

// Messages built from other messages, such as PrintingFailed with JobRefused, NotPrinting with
// AskedNewPage, TransactionFailed with TransactionBegin and NoRoomForPage with
// DocumentsWaitingHold, are checked here with their inner text included.
TEST(Messages, EveryMessageKeepsItsFileValueAndReasonAndHasNoEnglishLeft) {
  for (const Composed& m : AllMessages()) {
    // Names the message in every failure below.
    SCOPED_TRACE(m.name);
    // Text made only of whitespace counts as empty.
    EXPECT_FALSE(m.text.trimmed().isEmpty());
    // Prints the whole text on failure, so the missing part can be seen in context.
    for (const QString& k : m.kept) EXPECT_TRUE(m.text.contains(k)) << m.text.toStdString();
    // The kept parts are passed in so that English inside them, such as "zoom", "Post" or
    // "Windows-1254", is not counted against the message. The joined list must be empty.
    EXPECT_EQ(testsupport::EnglishWords(m.text, m.kept).join(' ').toStdString(), "")
        << m.text.toStdString();
    // Since no argument contains a percent sign, any one here comes from a placeholder such as %1
    // that the message never filled.
    EXPECT_FALSE(m.text.contains("%")) << "an argument left unfilled: " << m.text.toStdString();
  }
}

// The reasons that the system and the image library give in their own words
// are told in Turkish inside the messages that carry them.
TEST(Messages, KnownReasonsReadInTurkishInsideAMessage) {
  // Each pair is a reason as the system or the image library reports it, next to the Turkish the
  // message must show in its place.
  const struct {
    const char* reported;
    const char* turkish;
  } cases[] = {
      {"Permission denied", "izin yok"},
      {"No space left on device", "diskte yer kalmadı"},
      {"Read-only file system", "dosya sistemi salt okunur"},
      {"database is locked", "veritabanı kilitli"},
      {"unable to open database file", "veritabanı dosyası açılamıyor"},
      {"not a readable JPEG (the file is truncated)",
       "okunabilir bir JPEG değil (dosyanın sonu eksik)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reported);
    // Reason translates the whole reported text, including any detail in parentheses.
    EXPECT_EQ(msg::Reason(c.reported), QString::fromUtf8(c.turkish));
    // JournalCannotWrite puts its reason last, so the message must end with the translated reason
    // rather than the reported one.
    EXPECT_TRUE(msg::JournalCannotWrite(kFile, c.reported).endsWith(QString::fromUtf8(c.turkish)));
  }
}

}  // namespace
