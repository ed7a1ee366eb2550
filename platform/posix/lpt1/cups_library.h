// The few libcups functions the CUPS destination and the queue listing use,
// loaded from libcups.so.2 the first time LPT1 names a CUPS form (or the
// queues are listed): the library brings some thirty others with it, which a
// run to a device or a file must not pay for.
#pragma once

#include <cups/cups.h>

#include <string>

namespace vpc {

struct CupsLibrary {
  decltype(&::cupsServer) server;
  decltype(&::ippPort) port;
  decltype(&::cupsEncryption) encryption;
  decltype(&::cupsSetPasswordCB2) set_password_cb;
  decltype(&::httpAddrGetList) get_addresses;
  decltype(&::httpAddrFreeList) free_addresses;
  decltype(&::httpConnect2) connect;
  decltype(&::httpClose) close;
  decltype(&::httpGetFd) get_fd;
  decltype(&::httpSetTimeout) set_timeout;
  decltype(&::cupsGetNamedDest) get_named_dest;
  decltype(&::cupsGetOption) get_option;
  decltype(&::cupsFreeDests) free_dests;
  decltype(&::cupsSendRequest) send_request;
  decltype(&::cupsWriteRequestData) write_request_data;
  decltype(&::cupsGetResponse) get_response;
  decltype(&::cupsCancelJob2) cancel_job;
  decltype(&::cupsUser) user;
  decltype(&::ippNewRequest) new_request;
  decltype(&::ippAddString) add_string;
  decltype(&::ippAddStrings) add_strings;
  decltype(&::cupsDoRequest) do_request;
  decltype(&::ippDelete) delete_ipp;
  decltype(&::ippFindAttribute) find_attribute;
  decltype(&::ippFirstAttribute) first_attribute;
  decltype(&::ippNextAttribute) next_attribute;
  decltype(&::ippGetName) get_name;
  decltype(&::ippGetString) get_string;
  decltype(&::ippGetBoolean) get_boolean;
  decltype(&::ippGetInteger) get_integer;
  decltype(&::httpAssembleURIf) assemble_uri;
  decltype(&::cupsLastError) last_error;
  decltype(&::cupsLastErrorString) last_error_string;
};

// The library, loaded once; null when it cannot be, with the reason in plain
// words in `why`.
const CupsLibrary* LoadCups(std::string& why);

}  // namespace vpc
