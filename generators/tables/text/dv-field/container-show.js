$j('#{{TABLE}}_dv_container-loading').addClass('hidden');
$j('#{{TABLE}}_dv_container').removeClass('hidden');
