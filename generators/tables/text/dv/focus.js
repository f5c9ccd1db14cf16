
			// {{REVEAL}}
			if(!$j('.table_view').length || $j('[name=SelectedID]').val().length) Dravona.focusFormElement('{{TABLE}}', '{{FIELD}}');
