#pragma once
// Talking to the window of another process as a test robot does: finding it and its
// controls, reading texts, and the messages that carry a pointer, whose structure must
// live in the other process's memory (Windows copies only the system's own messages).

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

namespace varnock::win32::test {

// Memory in the window's process for one message's structure.
class TRemoteBuffer {
 public:
  TRemoteBuffer(HANDLE process, std::size_t size);
  ~TRemoteBuffer();
  TRemoteBuffer(const TRemoteBuffer&) = delete;
  TRemoteBuffer& operator=(const TRemoteBuffer&) = delete;

  void* address() const { return at_; }
  LPARAM param() const { return reinterpret_cast<LPARAM>(at_); }
  void Write(const void* data, std::size_t size, std::size_t offset = 0) const;
  void Read(void* data, std::size_t size, std::size_t offset = 0) const;

 private:
  HANDLE process_;
  void* at_;
};

// A window's text by WM_GETTEXT (which Windows copies between processes).
std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);
// A window's rectangle in its parent's client coordinates (screen ones for a top level).
RECT RectInParent(HWND window);

// Polls `state` every few milliseconds until it holds or `timeout` has passed.
bool WaitFor(const std::function<bool()>& state, std::chrono::milliseconds timeout = std::chrono::seconds(30));

// UTF-16 to UTF-8, for the report.
std::string Narrow(const std::wstring& text);
std::string Narrow(const std::u16string& text);

}  // namespace varnock::win32::test
