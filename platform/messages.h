#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// Every message that the station and the print server compose themselves,
// in Turkish, for the operator. Both programs take their words from here so
// that they read alike. Each message keeps the file, the value and the
// reason it names; a reason in another library's words (the system's, the
// image decoders') is turned into Turkish where it is known and kept as it
// stands otherwise. The texts that the programs' forms quote and the
// conversion errors stay where they are.
namespace platform::msg {

// --- Reasons --------------------------------------------------------------

// A reason that the image library, the file system or Qt gives in its own
// words, in Turkish; one it does not know stays as it stands.
QString Reason(const QString& reason);

// --- Picture files --------------------------------------------------------

// "Fotoğraf dosyası "<file>": <reason>".
QString PictureFile(const QString& file, const QString& reason);

// --- The station's photographs --------------------------------------------

// A red-eye correction that could not be written over its photograph: the
// error, then that the photograph stays as it was.
QString CorrectionNotWritten(const QString& error);
// The photographs of a sent group that were not queued because their files
// no longer open as pictures: one error a line, then what became of them.
QString PhotographsNotQueued(const QStringList& errors);

// --- The station's start --------------------------------------------------

// The channel box while the station waits for another program's write lock
// on data.mdb, and the box's tip that says why.
QString ChannelsAwaitDatabase();
QString ChannelsAwaitDatabaseWhy(const QString& database, const QString& reason);

// --- Print jobs (the server) ----------------------------------------------

// How messages name a job: by its photograph, or as a job that names none.
QString Job(const QString& photo);
// A failure of a job: "<job>: <text>".
QString JobFailed(const QString& photo, const QString& text);
// A refused column of a job's row: "<job>: <column> sütunu: <text>".
QString JobColumn(const QString& photo, const QString& column, const QString& text);

// What a value of a job's row is refused for, after the value.
QString PanelWithoutArea();
QString LargerThanAnyPanel();
QString NotAZoom();
QString NotAPrintSizeDivisor();
QString NotAPrintSize();
QString LargerThanAnyPrint();
QString PrintWithoutPixelAcross(int tenths);
QString PrintWithoutPixelDown(int tenths);
QString EnlargesBeyond(const QString& pixels, const QString& most);
QString NotAGamma();
QString PageWithoutPixels(const QString& channel);
QString GridWithoutCells(const QString& channel);

// The framing columns of a job show more of the photograph than the bound.
struct Framing {
  QString zoom, printersagsol, printeraltust;
  int panelw = 0, panelh = 0;
};
QString FramingShowsTooMuch(const QString& photo, const Framing& framing, QSize shown, int factor,
                            QSize print);

// --- The print queue and the server's journal -----------------------------

// How a row of the queue is named: "kuyruk satırı <n>", with its photograph
// and channel where they are known.
QString QueueRow(int kimlik, const QString& photo = {}, const QString& channel = {});
// The rows of a share that a damaged spool file lost.
QString RowNotReadBack(const QString& row);
// A row named with the copies that a damaged spool file lost ("<row>, <n> kopya").
QString CopiesOfRow(const QString& row, int copies);
// Copies of a sheet row that a damaged spool file lost, the row's other
// copies still queued.
QString CopiesNotReadBack(const QString& row, int copiesLeft);
QString QueueCannotChange(const QString& database, const QString& reason);

QString JournalCannotWrite(const QString& journal, const QString& reason);
QString JournalCannotRead(const QString& journal, const QString& reason);
QString JournalMissingCopyUsed(const QString& journal, const QString& copy);
QString JournalDamagedCopyUsed(const QString& journal, const QString& copy);
QString JournalAndCopyLost(const QString& journal);

// --- The spool's row lists --------------------------------------------------

// The list beside a document's spool file of the rows that left the queue.
QString RowListCannotCreate(const QString& list, const QString& reason);
// A row list whose spool file is gone: its rows are named one by one.
QString SpoolFileMissing(const QString& spool);

// --- The database ---------------------------------------------------------

// data.mdb may not be written by this user; reason in the system's words.
QString DatabaseNotWritable(const QString& database, const QString& reason);
// A WAL file beside data.mdb that this user may not write and cannot mend.
QString DatabaseSharedMemoryReadOnly(const QString& file);
QString DatabaseWalReadOnly(const QString& file);

// --- Settings files -------------------------------------------------------

// A line that a Windows-1254 settings file cannot hold.
QString SettingsLineNotInCp1254(const QString& file, const QString& line);

// --- Printing -------------------------------------------------------------

// A device mode names its paper by a code that is no standard paper and
// gives no size; it came from setupFile, or (when that is empty) is the
// printer's own.
QString PaperCodeWithoutSize(int code, const QString& setupFile, const QString& printer);

// --- Printing (the printer on CUPS, the spool files, the print files) ------

QString PrintServerUnreachable(const QString& server);
QString PrintFileCannotRead(const QString& file, const QString& reason);
QString PrintFileCannotWrite(const QString& file);
QString PrintFileCannotCompress();
// "<document> on <printer> failed: <what> (<the scheduler's own words>)".
QString PrintingFailed(const QString& document, const QString& printer, const QString& what,
                       const QString& scheduler);
QString JobRefused();
QString DocumentNotStarted();
QString DocumentNotSent();
QString DocumentNotAccepted();
QString PrinterNotInstalledOn(const QString& printer, const QString& server);
QString PrinterNotInstalled(const QString& printer);
QString PrintServerTellsNothing(const QString& server, int job, const QString& reason);
QString PrintServerCannotCancel(const QString& server, int job, const QString& reason);
QString NoDefaultPrinter();
QString PrinterIndexOutOfRange(int index);
QString PrintingInProgress();
// A call that needs an open document: what was asked, as the printer calls it.
QString NotPrinting(const QString& asked);
QString AskedNewPage();
QString AskedFlushPage();
QString AskedCompleteShares();
QString AskedDraw();
QString AskedEndDocument();
// Appended to a message about a document that could not be sent.
QString DocumentKept(const QString& spoolFile);
QString DocumentWaits(const QString& document, const QString& printer, const QString& earlier);
QString Megabytes(qint64 bytes);
// The room a page needs on the spool's disk; waiting is appended as it is.
QString NoRoomForPage(const QString& folder, const QString& needed, const QString& kept,
                      const QString& has, const QString& toFree, const QString& waiting);
QString DocumentsWaitingHold(int documents, const QString& size);

QString SpoolRecordLeftCut();
QString SpoolWriteFailed(const QString& file, const QString& reason);
QString SpoolFolderCannotCreate(const QString& folder);
QString SpoolFileCannotCreate(const QString& file, const QString& reason);
QString SpoolFileCannotRead(const QString& file, const QString& reason);
QString SpoolPagesNotReadBack(int unread, int pages);
QString SpoolSetAside(const QString& file, const QString& reason, const QString& to);
QString SpoolCannotSetAside(const QString& file, const QString& reason, const QString& folder);
QString SpoolFromNewerVersion(const QString& file);
QString NotASpoolFile(const QString& file);
QString SpoolFileEmpty();
QString SpoolHeaderDamaged();
QString SpoolDamaged(const QString& file, int unreadable);

// --- The print server's hold on its program folder ------------------------

QString ServerCannotStart(const QString& why);
QString FolderCannotOpen(const QString& folder, const QString& reason);
QString LockFileCannotOpen(const QString& file, const QString& reason);
QString LockFileCannotLock(const QString& file, const QString& reason);
QString LockHeldByAnother(const QString& file, const QString& endpoint);
QString EndpointInTheWay(const QString& path);
QString EndpointCannotRemove(const QString& path, const QString& reason);
QString CannotListen(const QString& path, const QString& reason);

// --- Settings files and printer setup files -------------------------------

QString SettingsCannotWrite(const QString& file, const QString& reason);
QString SettingsCannotRead(const QString& file);
// A section, key or value that would break the file's lines.
QString SettingsSectionBreaksLine(const QString& file, const QString& section);
QString SettingsKeyBreaksLine(const QString& file, const QString& key);
QString SettingsValueBreaksLine(const QString& file, const QString& value);

QString SetupFileCannotOpen(const QString& file, const QString& reason);
QString SetupFileCannotRead(const QString& file);
QString SetupFileCannotWrite(const QString& file, const QString& reason);
QString SetupFileShorter(const QString& file, qint64 read, qint64 size);
QString SetupFileWithoutHeader(const QString& file, qint64 bytes, qint64 header);

// --- The database ------------------------------------------------------------

QString DatabaseCannotOpen(const QString& file, const QString& reason);
QString DatabaseEmpty(const QString& file);
QString NotADatabaseFile(const QString& file);
QString DatabaseWithoutTable(const QString& file, const QString& tables);
QString DatabaseNotFound(const QString& file);
QString DatabaseCannotMake(const QString& file, const QString& reason);
QString FolderDoesNotExist();
QString NewFileCannotBeRenamed();
QString SqliteDriverMissing();
QString ConnectionStringPartWithoutValue(const QString& part);
QString ConnectionStringWithoutProvider(const QString& text);
QString ProviderNotFound(const QString& provider);
QString ConnectionStringWithoutSource(const QString& text);
QString ConnectionNotOpen();
// What a transaction was to do: begin or commit.
QString TransactionFailed(const QString& step, const QString& file, const QString& reason);
QString TransactionBegin();
QString TransactionCommit();
QString TransactionNotOpen();

// A dataset's refusals; the dataset's name is put before them.
QString DatasetNamed(const QString& dataset, const QString& text);
QString DatasetClosed(const QString& operation);
QString DatasetEmpty();
QString DatasetOpenConnection();
QString DatasetOpenCommandText();
QString DatasetOpenDeclareFields();
QString DatasetOpenFields();
QString DatasetWithoutConnection();
QString CommandTextEmpty();
QString ParameterNotFound(const QString& parameter, const QString& sql);
QString ParameterWithoutValue(const QString& parameter, const QString& sql);
QString FieldDeclaredTwice(const QString& field);
QString FieldNotFound(const QString& field);
QString ColumnNotInTable(const QString& field, const QString& table);
QString FieldIndexOutOfRange(int index);
QString FieldReadOnly(const QString& field);
QString NotEditing();
QString NotEditingField(const QString& field);
QString SqlCannotRun(const QString& sql, const QString& reason);
QString SqlCannotRead(const QString& sql, const QString& reason);
QString SqlReturnsNoRows(const QString& sql);
QString QueryColumnsChanged();
QString LocateWithoutField();
QString LocateValues(int fields);
QString PostWithoutTable(const QString& sql);
QString PostWithoutKey();
QString PostFailed(const QString& table, const QString& reason);
QString RowGoneForUpdate(const QString& kimlik);
QString DeleteWithoutTable(const QString& sql);
QString DeleteWithoutKey();
QString DeleteFailed(const QString& table, const QString& reason);
QString RowGoneForDelete(const QString& kimlik);
QString CountMarkerWithoutText();

// --- The image library's refusals outside a picture file ----------------------

QString PictureTooLarge(int width, int height);
QString PictureOutOfMemory(int width, int height);
QString FaceClassifierUnknown(const QString& name);
QString FaceClassifierCannotLoad(const QString& name, const QString& file);
QString CannotTurn(int angle);
QString CannotResampleTo(int width, int height);
QString ResamplePartOutside();
QString PixelsDoNotCoverPart();
QString CannotCropEmpty();
QString GammaNotAboveZero(const QString& value);
QString ContrastNotANumber(const QString& value);
QString BandRowOutOfOrder(int row, int end);
QString BandResamplerUnfinished();

// --- The station ---------------------------------------------------------------

QString NoMainWindowForCells();
QString NoPhotoAtListIndex(int index);
QString FaceFilesMissing(const QString& folder);
QString FaceSearchWithoutPhoto();
QString NoFaceFound();
QString NoCropToSend();
QString NoChannelNamed(const QString& channel);
// After a message that nothing of the send went out.
QString NothingSent();
// A crop that cannot be written: the picture error follows.
QString CropNotWritten(const QString& error);
// Why the red-eye window cannot write its photograph.
QString FileGone();
QString FileReadOnly();
// After the error that kept a batch's end from the queue.
QString BatchEndNotWritten();

// --- Anything else ---------------------------------------------------------

QString UnexpectedError();

}  // namespace platform::msg
