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
