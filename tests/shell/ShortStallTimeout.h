#pragma once

// A request to a loopback server that stalls for good (HttpResponse::stallAfterBytes, and nothing ends the
// transfer from the client's side) ends only at the client's stall time-out: a short one ends that wait
// sooner, and since no byte ever comes the outcome is the same on a busy machine. Every other request keeps
// the program's generous time-outs, so that a busy machine never makes it stall.

#include "uHttpClient.h"

// While it lives, the client ends a transfer after one second without a byte.
class TShortStallTimeout {
 public:
  explicit TShortStallTimeout(THttpClient& http) : FHttp(http), FSaved(http.settings()) {
    TNetworkSettings quick = FSaved;
    quick.stallTimeoutSec = 1;
    FHttp.setSettings(quick);
  }
  ~TShortStallTimeout() { FHttp.setSettings(FSaved); }
  TShortStallTimeout(const TShortStallTimeout&) = delete;
  TShortStallTimeout& operator=(const TShortStallTimeout&) = delete;

 private:
  THttpClient& FHttp;
  TNetworkSettings FSaved;
};
