#pragma once

/// @file
/// KESTREL_CORE_API marks every exported record of KestrelCore as a whole: its special members,
/// methods, static data members and, for the polymorphic records, the virtual table. Everything
/// else in the library is hidden. Define KESTREL_CORE_STATIC when linking a static build.

#if defined(KESTREL_CORE_STATIC)
#  define KESTREL_CORE_API
#elif defined(_WIN32)
#  if defined(KESTREL_CORE_BUILDING)
#    define KESTREL_CORE_API __declspec(dllexport)
#  else
#    define KESTREL_CORE_API __declspec(dllimport)
#  endif
#else
#  define KESTREL_CORE_API __attribute__((visibility("default")))
#endif
