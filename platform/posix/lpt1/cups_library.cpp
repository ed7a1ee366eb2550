/*
 * Loads the CUPS client library at run time and fills one process-wide table of function pointers
 * from it. LoadCups tries once and keeps the outcome, good or bad, in its static variables, so
 * later calls give the same table or the same reason. Callers go through the returned table and
 * need a null check on it, not on each pointer in it.
 */
#include "platform/posix/lpt1/cups_library.h"

#include <dlfcn.h>

namespace vpc {
namespace {

constexpr const char* kLibrary = "libcups.so.2";
constexpr const char* kPackage = "libcups2";

// F is deduced from the slot, whose type comes from the CUPS header, so the cast gives the symbol
// its declared signature. `missing` keeps the first name that fails; later lookups still run but
// do not overwrite it.
template <typename F>
bool Bind(void* handle, const char* name, F& slot, std::string& missing) {
  slot = reinterpret_cast<F>(dlsym(handle, name));
  if (slot == nullptr && missing.empty()) missing = name;
  return slot != nullptr;
}

}  // namespace

const CupsLibrary* LoadCups(std::string& why) {
  static CupsLibrary library;
  static bool loaded = false;
  static std::string failure;
  // A recorded failure also blocks a second try: a library installed while the program runs is not
  // noticed until the next run.
  if (!loaded && failure.empty()) {
    // RTLD_NOW resolves the library's own function references here, so a broken installation fails
    // at load and not in the middle of a job. The handle is not closed, which keeps the pointers
    // valid.
    void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* error = dlerror();
      failure = std::string("printing through CUPS needs ") + kLibrary + " (Debian package " +
                kPackage + "), which cannot be loaded: " + (error != nullptr ? error : "not found");
    } else {
      std::string missing;
      CupsLibrary& l = library;
      Bind(handle, "cupsServer", l.server, missing);
      Bind(handle, "ippPort", l.port, missing);
      Bind(handle, "cupsEncryption", l.encryption, missing);
      Bind(handle, "cupsSetPasswordCB2", l.set_password_cb, missing);
      Bind(handle, "httpAddrGetList", l.get_addresses, missing);
      Bind(handle, "httpAddrFreeList", l.free_addresses, missing);
      Bind(handle, "httpConnect2", l.connect, missing);
      Bind(handle, "httpClose", l.close, missing);
      Bind(handle, "httpGetFd", l.get_fd, missing);
      Bind(handle, "httpSetTimeout", l.set_timeout, missing);
      Bind(handle, "cupsGetNamedDest", l.get_named_dest, missing);
      Bind(handle, "cupsGetOption", l.get_option, missing);
      Bind(handle, "cupsFreeDests", l.free_dests, missing);
      Bind(handle, "cupsSendRequest", l.send_request, missing);
      Bind(handle, "cupsGetResponse", l.get_response, missing);
      Bind(handle, "cupsWriteRequestData", l.write_request_data, missing);
      Bind(handle, "cupsCancelJob2", l.cancel_job, missing);
      Bind(handle, "cupsUser", l.user, missing);
      Bind(handle, "ippNewRequest", l.new_request, missing);
      Bind(handle, "ippAddString", l.add_string, missing);
      Bind(handle, "ippAddStrings", l.add_strings, missing);
      Bind(handle, "cupsDoRequest", l.do_request, missing);
      Bind(handle, "ippDelete", l.delete_ipp, missing);
      Bind(handle, "ippFindAttribute", l.find_attribute, missing);
      Bind(handle, "ippFirstAttribute", l.first_attribute, missing);
      Bind(handle, "ippNextAttribute", l.next_attribute, missing);
      Bind(handle, "ippGetName", l.get_name, missing);
      Bind(handle, "ippGetString", l.get_string, missing);
      Bind(handle, "ippGetBoolean", l.get_boolean, missing);
      Bind(handle, "ippGetInteger", l.get_integer, missing);
      Bind(handle, "httpAssembleURIf", l.assemble_uri, missing);
      Bind(handle, "cupsLastError", l.last_error, missing);
      Bind(handle, "cupsLastErrorString", l.last_error_string, missing);
      // One absent function rejects the whole table, so no caller meets a half-filled one.
      if (missing.empty()) {
        loaded = true;
      } else {
        failure = std::string(kLibrary) + " lacks " + missing + " (Debian package " + kPackage +
                  " too old?)";
      }
    }
  }
  // `failure` is empty after a good load, so this also clears old text in `why`.
  why = failure;
  return loaded ? &library : nullptr;
}

}  // namespace vpc
