#!/usr/bin/env bash
# Makes the promotion, help and news pictures of the gateway's startup data. Each picture is
# drawn as SVG (Material icons, Apache-2.0, from third_party/npm; Persian text in Noto Sans
# Arabic) and rendered to PNG with vips. Run it again after changing a picture here.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
icons="$here/../../../../third_party/npm/node_modules/@material-design-icons/svg/outlined"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The path data of a Material icon (24 × 24 units).
icon_paths() { sed -e 's/^<svg[^>]*>//' -e 's/<\/svg>$//' "$icons/$1.svg"; }

render() { # name width height svg-body
  printf '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s">%s</svg>' "$2" "$3" "$4" >"$work/$1.svg"
  vips copy "$work/$1.svg" "$work/$1.v.png"
  # Strip metadata so that the files only change when a picture does.
  vips pngsave "$work/$1.v.png" "$here/$1.png" --compression 9 --strip
}

# A promotion: a square tile with the icon in white.
tile() { # name colour icon
  render "$1" 160 160 "<rect width='160' height='160' rx='28' fill='$2'/><g transform='translate(32 32) scale(4)' fill='#ffffff'>$(icon_paths "$3")</g>"
}
tile slider-pdf '#c62828' picture_as_pdf
tile slider-table '#2e7d32' table_chart
tile slider-api '#1565c0' code

# A help page: a step number, an icon and two lines of Persian text, right to left.
help_page() { # name colour icon step title line
  render "$1" 480 720 "<rect width='480' height='720' fill='#f5f7fb'/>\
<rect x='24' y='24' width='432' height='672' rx='32' fill='#ffffff' stroke='#dde3ee' stroke-width='2'/>\
<circle cx='240' cy='170' r='96' fill='$2'/>\
<g transform='translate(168 98) scale(6)' fill='#ffffff'>$(icon_paths "$3")</g>\
<circle cx='392' cy='88' r='30' fill='#263238'/>\
<text x='392' y='100' font-family='DejaVu Sans' font-size='32' font-weight='bold' fill='#ffffff' text-anchor='middle'>$4</text>\
<text x='240' y='380' font-family='Noto Sans Arabic' font-size='34' font-weight='bold' fill='#263238' text-anchor='middle' direction='rtl'>$5</text>\
<text x='240' y='450' font-family='Noto Sans Arabic' font-size='24' fill='#546e7a' text-anchor='middle' direction='rtl'>$6</text>\
<rect x='140' y='560' width='200' height='10' rx='5' fill='$2' opacity='0.35'/>"
}
help_page help-1-pick '#1565c0' add_photo_alternate 1 'عکس را انتخاب کنید' 'از صفحه اصلی، عکس متن را باز کنید'
help_page help-2-crop '#6a1b9a' crop 2 'کادر متن را تنظیم کنید' 'گوشه‌ها را بکشید و در صورت نیاز بچرخانید'
help_page help-3-result '#2e7d32' text_snippet 3 'متن را تحویل بگیرید' 'متن را ویرایش، جستجو و کپی کنید'

# News pictures: a wide banner.
banner() { # name colour icon
  render "$1" 500 200 "<rect width='500' height='200' fill='$2'/><circle cx='420' cy='40' r='120' fill='#ffffff' opacity='0.08'/><g transform='translate(190 40) scale(5)' fill='#ffffff'>$(icon_paths "$3")</g>"
}
banner news-welcome '#00695c' desktop_windows
banner news-tips '#ef6c00' manage_search
