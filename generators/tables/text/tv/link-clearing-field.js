			$j('.{{TABLE}}-{{FIELD}}[data-link-value]').each(function() { var e_{{FIELD}} = $j(this).attr('data-link-value'); if(e_{{FIELD}} == '' || e_{{FIELD}} == '&nbsp;') $j(this).html(''); });
