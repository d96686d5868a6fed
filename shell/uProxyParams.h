#pragma once

// The user's proxy settings for the program's web requests (TProxyParams, uHttpClient.h) and their file
// "proxy.dat": an XML document whose root element ProxyParams carries the attributes server, port,
// BasicAuthentication ("-1" true, "0" false), username and passwordSealed.
//
// The file lies in the user's configuration folder ($XDG_CONFIG_HOME/Vitrel/proxy.dat) and only that file
// is read: settings placed by another account (system-wide or program folders) never redirect the user's
// traffic. It is written readable by its owner only (0600), and the password is never stored in clear: it
// is sealed (AES-256-GCM) with a random key of the user's own ("proxy.key", 0600, beside the file). A file
// of an older version holding a plain "password" attribute is still read; the next save seals it.

#include <QString>

#include "uHttpClient.h"

namespace uproxy {
inline const QString kProxyFileName = QStringLiteral("proxy.dat");
inline const QString kProxyKeyFileName = QStringLiteral("proxy.key");
}  // namespace uproxy

// The path of the user's proxy.dat (its folder is not created).
QString GetProxyParamsFileName();
// Sets params to the defaults, then reads the user's file. True when the file was read with the right root
// element; false otherwise (params then hold the defaults). A port that is not a number reads as -1, a
// missing one as 80.
bool LoadProxyParams(TProxyParams& params);
// Writes params to the user's file (folder created; temporary file, then replace). Returns the error
// message of a failure, empty on success; the previous file then stays as it was.
QString SaveProxyParams(const TProxyParams& params);
// Loads the settings and, when a file was read, applies them to the client; returns the label text.
QString LoadAndApplyProxyParams(THttpClient& client);
