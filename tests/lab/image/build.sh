#!/usr/bin/env bash
# Builds the lab's guest into OUT: a minimal Debian 12 root (debootstrap, no network inside
# the guest) as an ext4 image, the Debian kernel, and a small initramfs of our own that
# mounts the root and hands over to init.sh. The terminal's dependencies are downloaded into
# apt's cache in the image, not installed, so that the guest installs the package from a
# local copy as a user's apt would.
#   build.sh OUT MIRROR
set -euo pipefail
out=$1
mirror=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$out.build
# Commands in the guest's root find its tools where Debian puts them.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
root=$work/root

# A build stopped after debootstrap goes on from there.
guest_packages=udev,kmod,python3,python3-pyatspi,at-spi2-core,dbus,dbus-x11,xvfb,xauth,xdotool,fonts-dejavu-core,procps,psmisc
if [ ! -f "$work/bootstrapped" ]; then
  rm -rf "$work"
  mkdir -p "$work"
  # A mirror that cannot be reached is the machine's limit, not a fault: 77 says so.
  debootstrap --variant=minbase --include="$guest_packages" bookworm "$root" "$mirror" \
    >"$work/debootstrap.log" 2>&1 || { tail -n 30 "$work/debootstrap.log" >&2; exit 77; }
  touch "$work/bootstrapped"
fi

# The kernel of the release and its modules, unpacked beside the root and copied in: the
# package's /lib would replace the merged /usr's link. No package script runs.
kernel_package=$(chroot "$root" apt-cache depends linux-image-amd64 2>/dev/null |
  awk '/Depends: linux-image-[0-9]/{print $2; exit}')
[ -n "$kernel_package" ] || { echo "build.sh: no kernel package in the mirror" >&2; exit 1; }
chroot "$root" bash -c "cd /tmp && apt-get download $kernel_package" >"$work/kernel.log" 2>&1
rm -rf "$work/kernel"
dpkg-deb -x "$root"/tmp/"$kernel_package"_*.deb "$work/kernel"
rm -f "$root"/tmp/*.deb
mkdir -p "$root/usr/lib/modules"
cp -a "$work/kernel/lib/modules/." "$root/usr/lib/modules/"
cp -a "$work/kernel/boot/." "$root/boot/"
version=$(ls "$work/kernel/lib/modules")
chroot "$root" depmod "$version"
cp "$root/boot/vmlinuz-$version" "$work/vmlinuz"

# What the terminal's package needs, with what apt recommends beside it, as a user's apt
# install would take it, ready for an offline install.
chroot "$root" apt-get install -y --download-only \
  libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins fonts-liberation \
  >"$work/deps.log" 2>&1 || { tail -n 30 "$work/deps.log" >&2; exit 1; }

# The guest's own init, and quiet services: nothing starts but what init.sh starts.
install -m 755 "$here/init.sh" "$root/sbin/lab-init"
echo lab >"$root/etc/hostname"
mkdir -p "$root/lab"

# The initramfs: busybox, the modules that reach the root disk, and a script that mounts it.
initrd=$work/initrd
mkdir -p "$initrd/bin" "$initrd/modules" "$initrd/proc" "$initrd/sys" "$initrd/dev" "$initrd/root"
cp /usr/bin/busybox "$initrd/bin/busybox"
modules_dir=$root/lib/modules/$version
# Each module after what it depends on (modules.dep lists a module's needs after it).
# ext4 asks for crc32c only when it mounts (a soft dependency).
for module in virtio_pci virtio_blk crc32c_generic ext4; do
  path=$(grep -E "(^|/)$module\.ko:" "$modules_dir/modules.dep" | head -n 1)
  for dep in $(echo "$path" | tr -d ':' | awk '{for (i = NF; i >= 1; i--) print $i}'); do
    name=$(basename "$dep")
    grep -qxF "$name" "$initrd/modules/order" 2>/dev/null && continue
    cp "$modules_dir/$dep" "$initrd/modules/$name"
    echo "$name" >>"$initrd/modules/order"
  done
done
cat >"$initrd/init" <<'INIT'
#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
for m in $(cat /modules/order); do insmod /modules/$m 2>/dev/null; done
for i in $(seq 100); do [ -b /dev/vda ] && break; sleep 0.05; done
mount -t ext4 /dev/vda /root || { echo "lab initramfs: no root disk"; exec sh; }
umount /proc /sys
mount --move /dev /root/dev
exec switch_root /root /sbin/lab-init
INIT
chmod 755 "$initrd/init"
python3 "$here/cpio.py" "$initrd" | gzip -1 >"$work/initrd.img"

rm -rf "$root/var/lib/apt/lists/partial" "$root/var/cache/apt/archives/partial"
truncate -s 3G "$work/root.ext4"
mkfs.ext4 -q -F -L labroot -d "$root" "$work/root.ext4"
mkdir -p "$out"
mv "$work/vmlinuz" "$work/initrd.img" "$work/root.ext4" "$out/"
rm -rf "$work"
