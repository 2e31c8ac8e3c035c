/* bionic's <errno.h>: errno is the value behind libc.so's __errno() (glibc names the same
   function __errno_location). The numbers are the Linux kernel's, the same for both. */
#pragma once
#include <_bionic_decls.h>

__BIONIC_BEGIN_DECLS

int* __errno(void) __attribute__((const));
#define errno (*__errno())

#define EPERM 1
#define ENOENT 2
#define EINTR 4
#define EIO 5
#define EBADF 9
#define EAGAIN 11
#define ENOMEM 12
#define EACCES 13
#define EEXIST 17
#define ENOTDIR 20
#define EISDIR 21
#define EINVAL 22
#define ENFILE 23
#define EMFILE 24
#define ENOSPC 28
#define EROFS 30
#define ERANGE 34
#define ENAMETOOLONG 36

__BIONIC_END_DECLS
