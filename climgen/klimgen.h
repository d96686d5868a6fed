/* klimgen: climate generator library, C interface for callers.
 *
 * Load the library at run time (dlopen "klimgen.64") and bind the exported functions by name.
 * This header describes the 64-bit build (every real a double). */
#ifndef KLIMGEN_H
#define KLIMGEN_H

#ifdef __cplusplus
extern "C" {
#endif

/* Version of the library as a real. */
double GetProductVersion(void);

#ifdef __cplusplus
}
#endif

#endif
