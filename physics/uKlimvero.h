#pragma once

// Binding of the climate generator library: loaded on first use from the program folder's climate data
// folder ("klimvero/") and kept until the program ends. The program loads the build of its own word size,
// "klimgen.64" with its record of 8-byte reals (a 32-bit build would load "klimgen.32" with 80-bit reals);
// see climgen/klimgen.h for both layouts. Station generation itself is TMeteo::KlimveroCreate (uMeteos.h).
//
// The library keeps its state in process-wide variables: calls never overlap (they are serialised here).

#include <QString>

#include "uMeteos.h"

// The library file of this build and the folder (below the program folder) that holds it and its data.
inline constexpr char KlimgenFolderName[] = "klimvero";
#if defined(__i386__)
inline constexpr char KlimgenLibraryName[] = "klimgen.32";
#else
inline constexpr char KlimgenLibraryName[] = "klimgen.64";
#endif

// Status codes of the library: inputs refused, then the stages (site set-up and data, daily irradiation,
// hourly irradiation, the remaining stages). A status below KlimgenErrorLimit is an error.
inline constexpr int KlimgenRefused = -999;
inline constexpr int KlimgenNoData = -998;
inline constexpr int KlimgenErrorLimit = -100;

// Binds the library (empty path: the program folder's "klimvero/" + KlimgenLibraryName). True when it is
// bound (already, or now); a failed binding leaves nothing loaded and a later call tries again.
bool LoadKlimgenLibrary(const QString& libraryPath = QString());
// Forgets the binding (the program's end; tests): the next generation binds the library again.
void UnloadKlimgenLibrary();
// Whether the library is bound.
bool KlimgenLibraryLoaded();

// The reference of generated data: "Klimvero", the month of generation as year × 100 + month, the
// library's version × 100, sub-version 1. Needs the library bound (version 0 otherwise).
TMETReferences MakeKlimveroReference();

// The station climate of a result record of the library (this build's layout), every value rounded to the
// significant digits; with humidityOnly only the humidity data are filled. Index 0 of every array is 0.
TMonthlyCli KlimgenResultToMonthlyCli(const void* result, bool humidityOnly, quint8 digits);

// The program's words for a failed generation: why the site could not be served (errM from
// KlimveroCreate, 0 when the library gave no code).
QString KlimveroErrorText(int errM);
