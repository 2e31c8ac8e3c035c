/* bionic's <math.h>, the part the plug-in uses. The compiler knows these functions: what the
   FPU does (fabsf, sqrtf) it does inline, the rest are calls into libm.so. */
#pragma once
#include <_bionic_decls.h>

__BIONIC_BEGIN_DECLS

float fabsf(float x);
double fabs(double x);
float sqrtf(float x);
float floorf(float x);
float ceilf(float x);
float roundf(float x);
float truncf(float x);
double floor(double x);
double ceil(double x);
double round(double x);
double trunc(double x);
float fmodf(float x, float y);
float sinf(float x);
float cosf(float x);
float powf(float x, float y);
float fminf(float x, float y);
float fmaxf(float x, float y);

#define INFINITY __builtin_inff()
#define NAN __builtin_nanf("")
#define HUGE_VALF __builtin_huge_valf()
#define isfinite(x) __builtin_isfinite(x)
#define isnan(x) __builtin_isnan(x)
#define isinf(x) __builtin_isinf(x)

__BIONIC_END_DECLS
