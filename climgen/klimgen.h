/* klimgen: climate generator library, C interface for callers.
 *
 * The library is built twice from one source:
 *   klimgen.64  64-bit processes; every real of the result records is an 8-byte double.
 *   klimgen.32  32-bit processes (-m32); the reals of the result records are 80-bit x87 extended reals
 *               stored in 10 bytes, and the entry points use the stdcall convention (callee pops).
 * A caller loads the file of its own word size at run time (dlopen) and binds the entry points by name:
 * "GetProductVersion", "Calc_KavoDv3" and "Calc_KavoDv2". The function pointer types below match them.
 *
 * Memory: the caller owns the result record. It passes the address of a record of the type that belongs to
 * the entry point (monthly or hourly) and to the build (64 or 32); the library writes into it and returns
 * the same address. The library never allocates, keeps or frees a caller's buffer, and it does not check
 * the record's size.
 *
 * Status: the first field of a record is the status while the call runs. A successful call overwrites it
 * with its first value (the design minimum temperature in the monthly record, the latitude in the hourly
 * record), so a caller tells success by a first field greater than -995:
 *   -999  the inputs were rejected; nothing was computed
 *   -998  the site set-up ran; a data stage failed (grids, stations, first irradiation stages),
 *         or a data file was missing or unreadable
 *   -997  the daily irradiation stage failed
 *   -996  an hourly irradiation stage failed
 *   -995  a stage of the split, temperature, humidity or wind group failed
 * On any failure only the status field is written.
 *
 * Arrays of 13 values hold January..December in elements 0..11 and the year in element 12. A value of -999
 * marks a missing value. Irradiation is in MJ/m2 (sums over the month or the year).
 *
 * Every call builds its own computation state and frees it before it returns, so calls from several threads
 * at once do not disturb each other and give the results of calls one after the other. Every call reads its
 * data files again; nothing is cached between calls.
 *
 * The library exports these three entry points and no other symbol. They are bound by name only: ELF shared
 * libraries have no export ordinals.
 */
#ifndef KLIMGEN_H
#define KLIMGEN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__i386__)
#define KLIMGEN_CALL __attribute__((stdcall))
/* The real type returned by GetProductVersion in this build. */
typedef long double KlimgenReal;
#else
#define KLIMGEN_CALL
typedef double KlimgenReal;
#endif

/* Site types (the number passed as siteType). */
enum KlimgenSiteType {
  KLIMGEN_SITE_AUTO = 0,      /* open site, open terrain */
  KLIMGEN_SITE_VERY_FLAT = 1, /* depression or very flat valley floor collecting cold air */
  KLIMGEN_SITE_EXTENSIVE_COLD_HOLLOWS = 2,
  KLIMGEN_SITE_SHORE_OF_SEA = 3, /* shore of sea or larger lake */
  KLIMGEN_SITE_LARGER_CITY = 4,
  KLIMGEN_SITE_SEW_INCLINE_HIGH = 5, /* incline, at least 200 m above the valley floor */
  KLIMGEN_SITE_SWN_INCLINE_HIGH = 6,
  KLIMGEN_SITE_FLAT_VALLEY = 7,
  KLIMGEN_SITE_FLOOR_LARGE_VALLEY = 8,
  KLIMGEN_SITE_WARM_DESCENDING_AIR = 9,
  KLIMGEN_SITE_VALLEY_FLOOR = 10,
  KLIMGEN_SITE_SEW_INCLINE_LOW = 11, /* incline, up to 200 m above the valley floor */
  KLIMGEN_SITE_SWN_INCLINE_LOW = 12,
  KLIMGEN_SITE_SUMMIT_ABOVE_500 = 13
};

/* Number of hours of the synthetic year (365 days of 24 hours) and of hourly arrays in the hourly record. */
#define KLIMGEN_HOURS 8760
#define KLIMGEN_HOURLY_ARRAYS 15
/* Monthly arrays in the monthly record: 0 temperature (degC), 1 relative humidity (%), 2 global horizontal,
 * 3 global vertical south, 4 east, 5 north, 6 west (MJ/m2), 7 long-wave sky radiation (MJ/m2),
 * 8 wind speed (m/s). */
#define KLIMGEN_MONTHLY_ARRAYS 9

/* Hourly arrays: value of hour h (1..24) of day d (1..365) at index 365*(h-1) + d-1. Arrays: 0 temperature
 * (degC), 1 mixing ratio (g/kg), 2 sky temperature (degC), 3 global horizontal, 4 diffuse horizontal,
 * 5/6 global/diffuse south, 7/8 east, 9/10 north, 11/12 west (W/m2), 13 long-wave sky radiation (W/m2),
 * 14 wind speed (m/s). The hourly values are 32-bit floats in both builds. */

/* ---- 64-bit build (klimgen.64): 8-byte doubles, no gaps ---- */

typedef struct TClimateMonthlyResult64 {
  double status;                /* offset 0: status, or on success the design minimum temperature (degC) */
  double annualMeanTemperature; /* offset 8 */
  double arrays[KLIMGEN_MONTHLY_ARRAYS][13]; /* offset 16 + 104*k */
} TClimateMonthlyResult64;                   /* 952 bytes */

typedef struct TClimateHourlyResult64 {
  double status;                /* offset 0: status, or on success the latitude passed in */
  double altitude;              /* offset 8: altitude passed in (a negative value stays negative) */
  double longitude;             /* offset 16 */
  double designMinTemperature;  /* offset 24 */
  double annualMeanTemperature; /* offset 32 */
  float hourly[KLIMGEN_HOURLY_ARRAYS][KLIMGEN_HOURS]; /* offset 40 + 35040*k */
} TClimateHourlyResult64;                             /* 525640 bytes */

/* ---- 32-bit build (klimgen.32): 80-bit extended reals in 10 bytes ---- */

/* An x87 extended real: 64-bit mantissa with explicit integer bit (bytes 0..7, little-endian), then the
 * sign bit and the 15-bit exponent biased by 16383 (bytes 8..9). */
typedef struct KlimgenExtended {
  unsigned char bytes[10];
} KlimgenExtended;

#pragma pack(push, 1)
typedef struct TClimateMonthlyArray32 {
  KlimgenExtended values[13]; /* 130 bytes, packed */
  unsigned char gap[6];       /* alignment, never written */
} TClimateMonthlyArray32;     /* 136 bytes */

typedef struct TClimateMonthlyResult32 {
  KlimgenExtended status;                                /* offset 0 */
  unsigned char gap0[6];                                 /* offset 10, never written */
  KlimgenExtended annualMeanTemperature;                 /* offset 16 */
  unsigned char gap1[6];                                 /* offset 26, never written */
  TClimateMonthlyArray32 arrays[KLIMGEN_MONTHLY_ARRAYS]; /* offset 32 + 136*k */
} TClimateMonthlyResult32;                               /* 1256 bytes */

typedef struct TClimateHourlyResult32 {
  KlimgenExtended status;                /* offset 0: status, or on success the latitude passed in */
  KlimgenExtended altitude;              /* offset 10 */
  KlimgenExtended longitude;             /* offset 20 */
  KlimgenExtended designMinTemperature;  /* offset 30 */
  KlimgenExtended annualMeanTemperature; /* offset 40 */
  float hourly[KLIMGEN_HOURLY_ARRAYS][KLIMGEN_HOURS]; /* offset 50 + 35040*k */
} TClimateHourlyResult32;                             /* 525650 bytes */
#pragma pack(pop)

/* The records of the build this header is compiled for. */
#if defined(__i386__)
typedef TClimateMonthlyResult32 TClimateMonthlyResult;
typedef TClimateHourlyResult32 TClimateHourlyResult;
#else
typedef TClimateMonthlyResult64 TClimateMonthlyResult;
typedef TClimateHourlyResult64 TClimateHourlyResult;
#endif

/* Arguments of both calculation entry points:
 *   result      the caller's record (see above); returned again
 *   latitude    degrees, north positive, -90..90
 *   longitude   degrees, east positive, -180..180
 *   altitude    metres above sea level, at most 8900 (a negative altitude is computed as 0)
 *   timeZone    hours to add to local standard time to obtain universal time (Central Europe -1); a value
 *               below -12 or more than 3 h away from the longitude's zone is replaced by a derived one
 *   siteType    0..13, see KlimgenSiteType
 *   dataFolder  zero-terminated path of the climate data folder, ending with its path separator */
typedef KlimgenReal(KLIMGEN_CALL* KlimgenGetProductVersionFn)(void);
typedef TClimateMonthlyResult*(KLIMGEN_CALL* KlimgenCalcMonthlyFn)(TClimateMonthlyResult* result,
                                                                   float latitude, float longitude,
                                                                   float altitude, float timeZone,
                                                                   int32_t siteType, const char* dataFolder);
typedef TClimateHourlyResult*(KLIMGEN_CALL* KlimgenCalcHourlyFn)(TClimateHourlyResult* result, float latitude,
                                                                 float longitude, float altitude,
                                                                 float timeZone, int32_t siteType,
                                                                 const char* dataFolder);

/* The library version as a real: 6.2. */
KlimgenReal KLIMGEN_CALL GetProductVersion(void);

/* Monthly climate of a site: fills the monthly record. */
TClimateMonthlyResult* KLIMGEN_CALL Calc_KavoDv3(TClimateMonthlyResult* result, float latitude,
                                                 float longitude, float altitude, float timeZone,
                                                 int32_t siteType, const char* dataFolder);

/* Hourly climate of a site: fills the hourly record. */
TClimateHourlyResult* KLIMGEN_CALL Calc_KavoDv2(TClimateHourlyResult* result, float latitude, float longitude,
                                                float altitude, float timeZone, int32_t siteType,
                                                const char* dataFolder);

#ifdef __cplusplus
}
#endif

#endif
