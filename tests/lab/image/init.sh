#!/bin/bash
# The lab guest's first process: the file systems, udev (for the by-id links and the
# modules of what QEMU plugs in), the host's share, then the agent that runs the host's
# commands. Nothing else starts.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /run
mount -t tmpfs tmpfs /tmp
mount -t tmpfs tmpfs /dev/shm
mount -o remount,rw /
hostname lab
modprobe -a virtio_console 9pnet_virtio 9p
mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144 lab /lab
/lib/systemd/systemd-udevd --daemon
udevadm trigger --action=add
udevadm settle --timeout=30
exec python3 /lab/guest/agent.py
