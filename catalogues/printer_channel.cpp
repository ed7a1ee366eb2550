#include "catalogues/printer_channel.h"

#include "catalogues/io_failure_report.h"
#include "platform/pc.h"

uint16_t PendingIoError = 0;

namespace {

constexpr uint16_t kCreateFile = 0x3C00;
constexpr uint16_t kDeviceInformation = 0x4400;
constexpr uint16_t kWriteToHandle = 0x4000;

constexpr uint8_t kBufferSize = 128;

struct Channel {
  uint16_t handle = 0;
  uint8_t buffer[kBufferSize] = {};
  uint8_t used = 0;
  // For the failure report: the entry being sent, the DOS function that failed.
  uint16_t sending_entry = 0;
  uint16_t failed_function = 0;
};

Channel channel;

void Fail(uint16_t dos_error, uint16_t function) {
  PendingIoError = dos_error;
  channel.failed_function = function;
}

// One DOS write of everything buffered. On this device a write that DOS
// accepts with fewer bytes than asked is not an error.
void Flush() {
  if (channel.used == 0 || PendingIoError != 0) {
    channel.used = 0;
    return;
  }
  pc::Registers r;
  r.ax = kWriteToHandle;
  r.bx = channel.handle;
  r.cx = channel.used;
  r.buffer = channel.buffer;
  pc::Int(0x21, r);
  if (r.carry) Fail(r.ax, kWriteToHandle);
  channel.used = 0;
}

}  // namespace

void OpenPrinterChannel() {
  channel = Channel();
  PendingIoError = 0;

  pc::Registers r;
  r.ax = kCreateFile;
  r.cx = 0;  // normal attributes; on a device name DOS opens the device
  r.buffer = "LPT1";
  pc::Int(0x21, r);
  if (r.carry) {
    Fail(r.ax, kCreateFile);
    return;
  }
  channel.handle = r.ax;

  // LPT1 is a character device, so its buffer goes out after every sequence.
  // The channel is never closed, so whatever DOS answers here the buffer is
  // written out the same way: held bytes would be lost at the end.
  r = pc::Registers();
  r.ax = kDeviceInformation;
  r.bx = channel.handle;
  pc::Int(0x21, r);
}

void SendSequence(TextRef bytes) {
  if (PendingIoError == 0) {
    for (uint8_t i = 0; i < bytes.Length(); ++i) {
      if (channel.used == kBufferSize) Flush();
      channel.buffer[channel.used++] = bytes[i];
    }
    Flush();
  }
  CheckIo();
}

void CheckIo() {
  if (PendingIoError != 0) {
    IoFailureReport(PendingIoError, channel.sending_entry, channel.failed_function);
  }
}

void SendEntry(const CommandCatalogue& catalogue, uint8_t number) {
  channel.sending_entry = number;
  SendSequence(BuildSequence(catalogue, number));
  channel.sending_entry = 0;
}

void SendTaggedCommands(const CommandCatalogue& catalogue, const bool* tags) {
  // A wider counter, so a catalogue of 255 entries still ends the loop.
  for (uint16_t i = 1; i <= catalogue.Count; ++i) {
    if (tags[i]) SendEntry(catalogue, static_cast<uint8_t>(i));
  }
}
