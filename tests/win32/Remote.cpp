/*
 * Places message structures in another process's memory and reads windows from outside. A caller
 * writes a structure into a TRemoteBuffer, sends the message with its param() and reads the answer
 * back. The process handle must stay open as long as the buffer, whose destructor frees through
 * it. Failed memory calls throw; the window queries return what the system gave.
 */
#include "Remote.h"

#include <stdexcept>
#include <thread>
#include <vector>

namespace varnock::win32::test {

TRemoteBuffer::TRemoteBuffer(HANDLE process, std::size_t size)
    : process_(process), at_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
  if (at_ == nullptr) throw std::runtime_error("VirtualAllocEx failed");
}

// MEM_RELEASE goes with size 0 and gives back the whole reservation.
TRemoteBuffer::~TRemoteBuffer() { VirtualFreeEx(process_, at_, 0, MEM_RELEASE); }

void TRemoteBuffer::Write(const void* data, std::size_t size, std::size_t offset) const {
  if (!WriteProcessMemory(process_, static_cast<char*>(at_) + offset, data, size, nullptr))
    throw std::runtime_error("WriteProcessMemory failed");
}

void TRemoteBuffer::Read(void* data, std::size_t size, std::size_t offset) const {
  if (!ReadProcessMemory(process_, static_cast<char*>(at_) + offset, data, size, nullptr))
    throw std::runtime_error("ReadProcessMemory failed");
}

std::wstring WindowText(HWND window) {
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  // One unit more for the terminator, which the count returned by WM_GETTEXT leaves out.
  std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1);
  const auto got = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  return std::wstring(text.data(), static_cast<std::size_t>(got));
}

std::wstring ClassName(HWND window) {
  wchar_t name[256];
  return std::wstring(name, static_cast<std::size_t>(GetClassNameW(window, name, 256)));
}

RECT RectInParent(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  if (HWND parent = GetAncestor(window, GA_PARENT); parent != nullptr && parent != GetDesktopWindow())
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool WaitFor(const std::function<bool()>& state, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The state is tested before the clock, so it gets one try even with a timeout of zero.
  while (!state()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The first call measures, the second fills. With the length passed in, no terminator is
  // counted.
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

std::string Narrow(const std::u16string& text) { return Narrow(std::wstring(text.begin(), text.end())); }

}  // namespace varnock::win32::test
