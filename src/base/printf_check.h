// Lets the compiler check printf-style formats against their arguments.
#pragma once

#if defined(__MINGW32__)
// MinGW builds with the C standard's printf (__USE_MINGW_ANSI_STDIO), which GCC calls gnu_printf.
#define OBSCUT_PRINTF_FORMAT(format_index, first_argument) \
  __attribute__((format(gnu_printf, format_index, first_argument)))
#elif defined(__GNUC__) || defined(__clang__)
#define OBSCUT_PRINTF_FORMAT(format_index, first_argument) \
  __attribute__((format(printf, format_index, first_argument)))
#else
#define OBSCUT_PRINTF_FORMAT(format_index, first_argument)
#endif
