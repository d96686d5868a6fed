#pragma once

// Why a file could not be written into a folder, as far as the folder tells.

#include <QString>
#include <QtGlobal>

// The folder or its volume is read-only, or the volume has less room than the bytes needed (with some
// room for the temporary copy beside the file); otherwise another cause.
enum class TWriteFailure { other, readOnly, diskFull };
TWriteFailure WriteFailureOf(bool folderWritable, bool volumeReadOnly, qint64 bytesAvailable,
                             qint64 bytesNeeded);
// The same for a folder on disk (-1 available bytes, and so no full disk, when the volume tells nothing).
TWriteFailure WriteFailureOfFolder(const QString& folder, qint64 bytesNeeded);
// Why the file could not be written, in the program's language: its folder cannot be made, is read-only
// or its disk is full; for any other cause the system's text (systemError) as it is.
QString WriteFailureText(const QString& file, qint64 bytesNeeded, const QString& systemError);
// "The file could not be written: reason" in the program's language, the file named as given and the reason
// (the system's text, or the program's own) after it as it is.
QString FileNotWrittenText(const QString& file, const QString& reason);
// "The folder cannot be made", in the program's language, as the reason after a sentence.
QString FolderCannotBeMadeText(const QString& folder);
